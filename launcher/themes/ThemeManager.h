#pragma once

#include <QString>
#include <QStringList>

// Stand-in for the theme manager: it knows the built-in theme ids and applies nothing yet; the themes
// themselves come with the themes subsystem.
class ThemeManager {
public:
    ThemeManager();

    bool isValidApplicationTheme(const QString& id) const;
    bool isValidIconTheme(const QString& id) const;
    void applyCurrentlySelectedTheme(bool initial);

private:
    QStringList m_applicationThemes;
    QStringList m_iconThemes;
};
