#pragma once

#include "themes/LogLevelColors.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class ITheme;
class SettingsObject;

// Stand-in for the theme manager, replaced by the themes subsystem: it serves the compiled-in icon
// themes and the user's icon themes, applies the icon theme of the settings, and offers two widget
// themes, with their console colours, and the built-in background; user widget themes and background packs
// come with the themes subsystem.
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
    // The registered widget themes in id order; the manager keeps them.
    QList<ITheme*> getValidApplicationThemes() const;
    // The console colours of the widget theme applied last; none before the first.
    const LogLevelColors& getLogColors() const { return m_logColors; }

    QDir getApplicationThemesFolder() const;
    QDir getIconThemesFolder() const;
    QDir getCatPacksFolder() const;
    // The image path of the named background; an empty name means the one of "BackgroundCat". Only the
    // built-in "kitteh" is known here, and every other name falls back to it.
    QString getCatPack(const QString& name = QString()) const;

private:
    bool iconThemeExists(const QString& id) const;
    void addTheme(std::unique_ptr<ITheme> theme);

    SettingsObject* m_settings;
    LogLevelColors m_logColors;
    std::map<QString, std::unique_ptr<ITheme>> m_themes;
    QStringList m_knownApplicationThemes;
    QStringList m_knownIconThemes;
    QDir m_iconThemeFolder{QStringLiteral("iconthemes")};
    QDir m_applicationThemeFolder{QStringLiteral("themes")};
    QDir m_catPacksFolder{QStringLiteral("catpacks")};
};
