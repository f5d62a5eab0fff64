#pragma once

#include <QString>
#include <QStringList>

class SettingsObject;

// Stand-in for the theme manager: it knows the built-in theme ids and applies nothing yet; the themes
// themselves come with the themes subsystem.
class ThemeManager {
public:
    // The theme settings are read from settings, which outlive the manager.
    explicit ThemeManager(SettingsObject* settings);

    bool isValidApplicationTheme(const QString& id) const;
    bool isValidIconTheme(const QString& id) const;
    void applyCurrentlySelectedTheme(bool initial);

private:
    SettingsObject* m_settings;
    QStringList m_applicationThemes;
    QStringList m_iconThemes;
};
