#include "themes/ThemeManager.h"

#include "settings/SettingsObject.h"
#include "themes/CatPack.h"
#include "themes/CustomTheme.h"
#include "themes/ITheme.h"
#include "themes/SystemTheme.h"
#include "themes/VitrelQuorTheme.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString defaultIconTheme = QStringLiteral("sv_colored");
const QString builtInCatPack = QStringLiteral("kitteh");

// The folder's sub-folders, hidden ones left out.
QFileInfoList subFolders(const QDir& folder)
{
    return folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The folder's files whose names end in one of the suffixes, letter case ignored.
QFileInfoList filesEndingIn(const QDir& folder, const QStringList& suffixes)
{
    QStringList filters;
    for (const QString& suffix : suffixes)
        filters.append(QStringLiteral("*.") + suffix);
    return folder.entryInfoList(filters, QDir::Files);
}

QStringList imageSuffixes()
{
    QStringList suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes.append(QString::fromLatin1(format));
    return suffixes;
}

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

    m_defaultStyle = QApplication::style() ? QApplication::style()->name() : QString();
    m_defaultPalette = QApplication::palette();
    qDebug() << "[Theme]"
             << "System theme seems to be:" << m_defaultStyle;
    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}

ThemeManager::~ThemeManager() = default;

void ThemeManager::initializeIcons()
{
    for (const QFileInfo& folder : subFolders(QDir(QStringLiteral(":/icons")))) {
        IconTheme theme(folder.fileName(), folder.filePath());
        if (theme.load())
            m_icons.emplace(theme.id(), theme);
    }
    for (const QFileInfo& folder : subFolders(m_iconThemeFolder)) {
        IconTheme theme(folder.fileName(), folder.filePath());
        // The first of an id wins: a user's folder does not replace a built-in theme.
        if (theme.load())
            m_icons.emplace(theme.id(), theme);
    }
}

void ThemeManager::initializeWidgets()
{
    addTheme(std::make_unique<VitrelQuorTheme>());
    addTheme(std::make_unique<SystemTheme>(m_defaultStyle, m_defaultPalette));
    for (const QFileInfo& folder : subFolders(m_applicationThemeFolder)) {
        for (const QFileInfo& sheet : filesEndingIn(QDir(folder.filePath()), {QStringLiteral("qss"), QStringLiteral("css")}))
            addTheme(std::make_unique<CustomTheme>(sheet, m_defaultPalette));
    }
}

void ThemeManager::initializeCatPacks()
{
    addCatPack(std::make_unique<CatPack>(builtInCatPack, QStringLiteral("Kitteh"), QStringLiteral(":/backgrounds/") + builtInCatPack));
    const QStringList suffixes = imageSuffixes();
    QList<QDir> folders{m_catPacksFolder};
    for (const QFileInfo& folder : subFolders(m_catPacksFolder))
        folders.append(QDir(folder.filePath()));
    for (const QDir& folder : std::as_const(folders)) {
        for (const QFileInfo& image : filesEndingIn(folder, suffixes)) {
            const QString id = image.fileName().section(QLatin1Char('.'), 0, 0);
            addCatPack(std::make_unique<CatPack>(id, id, image.absoluteFilePath()));
        }
    }
}

void ThemeManager::refresh()
{
    m_themes.clear();
    m_icons.clear();
    m_catPacks.clear();
    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}

bool ThemeManager::isValidApplicationTheme(const QString& id) const
{
    return m_knownApplicationThemes.contains(id) || m_themes.count(id) > 0;
}

bool ThemeManager::isValidIconTheme(const QString& id) const
{
    return m_knownIconThemes.contains(id) || m_icons.count(id) > 0;
}

void ThemeManager::setIconTheme(const QString& id)
{
    if (m_icons.count(id) == 0) {
        qWarning() << "[Theme]"
                   << "Tried to set invalid icon theme:" << id;
        return;
    }
    QIcon::setThemeName(id);
}

QList<IconTheme*> ThemeManager::getValidIconThemes()
{
    QList<IconTheme*> themes;
    for (auto& [id, theme] : m_icons)
        themes.append(&theme);
    return themes;
}

QList<CatPack*> ThemeManager::getValidCatPacks() const
{
    QList<CatPack*> packs;
    for (const auto& [id, pack] : m_catPacks)
        packs.append(pack.get());
    return packs;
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
    if (m_icons.count(iconTheme) > 0 || iconThemeExists(iconTheme)) {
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
    const auto found = m_catPacks.find(id);
    if (found != m_catPacks.end())
        return found->second->path();
    qWarning() << "[Theme]"
               << "Tried to get invalid catPack:" << name;
    return m_catPacks.begin()->second->path();
}

// The first of an id wins, so built-in themes and packs keep theirs.
void ThemeManager::addTheme(std::unique_ptr<ITheme> theme)
{
    const QString id = theme->id();
    m_themes.emplace(id, std::move(theme));
}

void ThemeManager::addCatPack(std::unique_ptr<CatPack> pack)
{
    const QString id = pack->id();
    m_catPacks.emplace(id, std::move(pack));
}
