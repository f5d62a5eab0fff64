#include "themes/ThemeManager.h"

#include "settings/SettingsObject.h"
#include "themes/ITheme.h"
#include "themes/SystemTheme.h"
#include "themes/VitrelQuorTheme.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString defaultIconTheme = QStringLiteral("sv_colored");
const QString builtInCatPack = QStringLiteral("kitteh");

}  // namespace

ThemeManager::ThemeManager(SettingsObject* settings) : m_settings(settings)
{
    m_knownApplicationThemes = {QStringLiteral("vitrel_quor"), QStringLiteral("system"), QStringLiteral("dark"), QStringLiteral("bright")};
    m_knownApplicationThemes += QStyleFactory::keys();
    m_knownIconThemes = {QStringLiteral("tarvoss"),      QStringLiteral("sv_dark"),    QStringLiteral("sv_light"),
                         QStringLiteral("sv_blue"),      QStringLiteral("sv_colored"), QStringLiteral("breeze_dark"),
                         QStringLiteral("breeze_light"), QStringLiteral("flat"),       QStringLiteral("flat_white")};

    // The compiled-in themes and the user's own come before the platform's.
    QIcon::setFallbackThemeName(QStringLiteral("tarvoss"));
    QStringList searchPaths = QIcon::themeSearchPaths();
    searchPaths.removeOne(QStringLiteral(":/icons"));
    searchPaths.prepend(m_iconThemeFolder.path());
    searchPaths.prepend(QStringLiteral(":/icons"));
    QIcon::setThemeSearchPaths(searchPaths);

    const QString styleName = QApplication::style() ? QApplication::style()->name() : QString();
    qDebug() << "[Theme]"
             << "System theme seems to be:" << styleName;
    addTheme(std::make_unique<VitrelQuorTheme>());
    addTheme(std::make_unique<SystemTheme>(styleName, QApplication::palette()));
}

ThemeManager::~ThemeManager() = default;

bool ThemeManager::isValidApplicationTheme(const QString& id) const
{
    return m_knownApplicationThemes.contains(id);
}

bool ThemeManager::isValidIconTheme(const QString& id) const
{
    return m_knownIconThemes.contains(id);
}

// A theme exists where one of the search paths holds its index file with a display name.
bool ThemeManager::iconThemeExists(const QString& id) const
{
    if (id.isEmpty())
        return false;
    for (const QString& path : QIcon::themeSearchPaths()) {
        const QString index = QStringLiteral("%1/%2/index.theme").arg(path, id);
        if (QFileInfo::exists(index) &&
            !QSettings(index, QSettings::IniFormat).value(QStringLiteral("Icon Theme/Name")).toString().isEmpty())
            return true;
    }
    return false;
}

void ThemeManager::applyCurrentlySelectedTheme(bool initial)
{
    const QString iconTheme = m_settings->get(QStringLiteral("IconTheme")).toString();
    if (iconThemeExists(iconTheme)) {
        QIcon::setThemeName(iconTheme);
    } else {
        qWarning() << "[Theme]"
                   << "Tried to set invalid icon theme:" << iconTheme;
        QIcon::setThemeName(defaultIconTheme);
    }
    qDebug() << "[Theme]"
             << "<> Icon theme set.";

    QString applicationTheme = m_settings->get(QStringLiteral("ApplicationTheme")).toString();
    if (applicationTheme.isEmpty())
        applicationTheme = QStringLiteral("vitrel_quor");
    setApplicationTheme(applicationTheme, initial);
    qDebug() << "[Theme]"
             << "<> Application theme set.";
}

void ThemeManager::setApplicationTheme(const QString& id, bool initial)
{
    const auto found = m_themes.find(id);
    if (found == m_themes.end()) {
        qWarning() << "[Theme]"
                   << "Tried to set invalid theme:" << id;
        return;
    }
    qDebug() << "[Theme]"
             << "applying theme" << found->second->name();
    found->second->apply(initial);
    m_logColors = found->second->logColorScheme();
}

QList<ITheme*> ThemeManager::getValidApplicationThemes() const
{
    QList<ITheme*> themes;
    for (const auto& [id, theme] : m_themes)
        themes.append(theme.get());
    return themes;
}

QDir ThemeManager::getApplicationThemesFolder() const
{
    return m_applicationThemeFolder;
}

QDir ThemeManager::getIconThemesFolder() const
{
    return m_iconThemeFolder;
}

QDir ThemeManager::getCatPacksFolder() const
{
    return m_catPacksFolder;
}

QString ThemeManager::getCatPack(const QString& name) const
{
    const QString id = name.isEmpty() ? m_settings->get(QStringLiteral("BackgroundCat")).toString() : name;
    if (id != builtInCatPack)
        qWarning() << "[Theme]"
                   << "Tried to get invalid catPack:" << name;
    return QStringLiteral(":/backgrounds/") + builtInCatPack;
}

void ThemeManager::addTheme(std::unique_ptr<ITheme> theme)
{
    const QString id = theme->id();
    m_themes.emplace(id, std::move(theme));
}
