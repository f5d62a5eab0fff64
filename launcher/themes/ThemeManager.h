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

// Stand-in for the theme manager, replaced by the themes subsystem (#65): it serves the compiled-in
// icon themes and the user's, two widget themes and the user's style sheets from "themes", the built-in
// background and the user's pictures from "catpacks", applies the themes of the settings and keeps the log
// colours of the widget theme applied last. The further built-in themes, theme manifests and dated
// backgrounds come with the themes subsystem.
class ThemeManager {
public:
    explicit ThemeManager(SettingsObject* settings);
    ~ThemeManager();

    bool isValidApplicationTheme(const QString& id) const;
    bool isValidIconTheme(const QString& id) const;
    // Applies the icon theme of "IconTheme" (the default one when that theme does not exist) and the
    // widget theme of "ApplicationTheme".
    void applyCurrentlySelectedTheme(bool initial);
    void setApplicationTheme(const QString& id, bool initial);
    // Makes a registered icon theme the one icons are looked up in.
    void setIconTheme(const QString& id);

    // The registered themes and packs in id order; the pointers stay valid until the next refresh.
    QList<ITheme*> getValidApplicationThemes() const;
    QList<IconTheme*> getValidIconThemes();
    QList<CatPack*> getValidCatPacks() const;
    // Drops every theme and pack and reads the built-in ones and the user folders again; applies nothing.
    void refresh();

    QDir getApplicationThemesFolder() const;
    QDir getIconThemesFolder() const;
    QDir getCatPacksFolder() const;
    // The image path of the named background; an empty name means the one of "BackgroundCat". An unknown
    // name falls back to the pack whose id sorts first.
    QString getCatPack(const QString& name = QString()) const;
    // Empty until a widget theme was applied.
    const LogLevelColors& getLogColors() const { return m_logColors; }

private:
    bool iconThemeExists(const QString& id) const;
    void initializeIcons();
    void initializeWidgets();
    void initializeCatPacks();
    void addTheme(std::unique_ptr<ITheme> theme);
    void addCatPack(std::unique_ptr<CatPack> pack);

    SettingsObject* m_settings;
    QString m_defaultStyle;
    QPalette m_defaultPalette;
    std::map<QString, std::unique_ptr<ITheme>> m_themes;
    std::map<QString, IconTheme> m_icons;
    std::map<QString, std::unique_ptr<CatPack>> m_catPacks;
    LogLevelColors m_logColors;
    QStringList m_knownApplicationThemes;
    QStringList m_knownIconThemes;
    QDir m_iconThemeFolder{QStringLiteral("iconthemes")};
    QDir m_applicationThemeFolder{QStringLiteral("themes")};
    QDir m_catPacksFolder{QStringLiteral("catpacks")};
};
