#pragma once

#include "themes/IconTheme.h"
#include "themes/LogLevelColors.h"

#include <QDir>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class CatPack;
class ITheme;
class SettingsObject;

// The registry and applier of the launcher's looks: widget themes, icon themes and background packs, the
// built-in ones and those the user placed in "themes", "iconthemes" and "catpacks" of the data folder. Ids
// are case-sensitive and the first registration of an id wins. The pointers of the lists stay valid until
// the next refresh.
class ThemeManager {
public:
    // settings supplies "IconTheme", "ApplicationTheme" and "BackgroundCat"; it must outlive the manager.
    explicit ThemeManager(SettingsObject* settings);
    ~ThemeManager();

    static const QStringList s_builtinIcons;

    // Applies the icon theme and the widget theme the settings name; at start-up (initial) a native look
    // may stay as the platform set it.
    void applyCurrentlySelectedTheme(bool initial = false);
    // Applies a registered widget theme and takes its log colours; an unknown id changes nothing.
    void setApplicationTheme(const QString& id, bool initial = false);
    void setIconTheme(const QString& id);
    // Forgets every theme and pack and looks for them again; nothing is applied.
    void refresh();

    QList<ITheme*> getValidApplicationThemes() const;
    QList<IconTheme*> getValidIconThemes();
    QList<CatPack*> getValidCatPacks() const;
    bool isValidApplicationTheme(const QString& id) const;
    bool isValidIconTheme(const QString& id) const;
    ITheme* getTheme(const QString& id) const;

    QDir getApplicationThemesFolder() const;
    QDir getIconThemesFolder() const;
    QDir getCatPacksFolder() const;

    // The image of the named pack for today; an empty name means the pack of "BackgroundCat", an unknown one
    // the pack with the smallest id.
    QString getCatPack(const QString& name = QString()) const;
    // The console colours of the widget theme applied last; none before the first.
    const LogLevelColors& getLogColors() const { return m_logColors; }

    QString addTheme(std::unique_ptr<ITheme> theme);
    QString addIconTheme(IconTheme theme);
    QString addCatPack(std::unique_ptr<CatPack> catPack);

    void initializeThemes();
    void initializeIcons();
    void initializeWidgets();
    void initializeCatPacks();

    // The platform has no title bars of its own colour.
    void setTitlebarColorOnMac(unsigned long long windowId, const QColor& color);
    void stopSettingNewWindowColorsOnMac();
    void setTitlebarColorOfAllWindowsOnMac(const QColor& color);

private:
    void addCatPackFiles(const QDir& folder, const QStringList& filters);

    SettingsObject* m_settings;
    std::map<QString, std::unique_ptr<ITheme>> m_themes;
    std::map<QString, IconTheme> m_icons;
    QDir m_iconThemeFolder{QStringLiteral("iconthemes")};
    QDir m_applicationThemeFolder{QStringLiteral("themes")};
    QDir m_catPacksFolder{QStringLiteral("catpacks")};
    std::map<QString, std::unique_ptr<CatPack>> m_catPacks;
    QPalette m_defaultPalette;
    QString m_defaultStyle;
    LogLevelColors m_logColors;
};
