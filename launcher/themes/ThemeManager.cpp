/*
 * Finds the themes and packs, keeps them in three maps by id and puts the chosen ones into effect.
 * The constructor notes the style and palette the program started with, then fills the maps,
 * built-in entries before those from the user's folders, so a user's entry cannot displace a
 * built-in one. addTheme, addIconTheme and addCatPack all end in registerFirst, which enforces
 * this. Applying reads the ids from the settings and goes through setIconTheme and
 * setApplicationTheme. refresh empties the maps and repeats the search with the style and palette
 * first noted.
 */
#include "themes/ThemeManager.h"

#include "settings/SettingsObject.h"
#include "themes/BasicCatPack.h"
#include "themes/BrightTheme.h"
#include "themes/CustomTheme.h"
#include "themes/DarkTheme.h"
#include "themes/FileCatPack.h"
#include "themes/JsonCatPack.h"
#include "themes/SystemTheme.h"
#include "themes/ThemeLog.h"
#include "themes/VitrelQuorTheme.h"
#include "themes/platform/ProductVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Sub-folders as a user placed them, links counting as what they point to.
QFileInfoList subFolders(const QDir& folder)
{
    return folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
}

QFileInfoList filesMatching(const QDir& folder, const QStringList& filters)
{
    return folder.entryInfoList(filters, QDir::Files, QDir::NoSort);
}

// A failure is only logged: listing a folder that does not exist gives no entries, so the built-in
// themes remain available.
void ensureFolder(const QDir& folder, const char* failure)
{
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        themeWarningLog() << failure;
}

// A refused item is destroyed when this returns, and the caller gets the same id either way, so
// the result does not tell whether the item was added.
template <typename Map, typename Item>
QString registerFirst(Map& registry, const QString& id, Item item, const char* kind)
{
    if (registry.find(id) != registry.end()) {
        themeWarningLog().nospace() << kind << "(" << id << ") not added to prevent id duplication";
        return id;
    }
    registry.emplace(id, std::move(item));
    return id;
}

}  // namespace

const QStringList ThemeManager::s_builtinIcons{
    QStringLiteral("sv_colored"), QStringLiteral("sv_light"),     QStringLiteral("sv_dark"),
    QStringLiteral("sv_blue"),    QStringLiteral("breeze_light"), QStringLiteral("breeze_dark"),
    QStringLiteral("flat"),       QStringLiteral("flat_white"),   QStringLiteral("tarvoss"),
};

ThemeManager::ThemeManager(SettingsObject* settings) : m_settings(settings)
{
    // A name no theme of ours draws still comes from the platform's own theme.
    QIcon::setFallbackThemeName(QIcon::themeName());
    // The resulting order is ":/icons", the user's folder, then the platform's paths. Removing
    // ":/icons" first keeps it from appearing twice, and its lead puts a built-in theme ahead of a
    // user's folder of the same name, as in the registry.
    QStringList searchPaths = QIcon::themeSearchPaths();
    searchPaths.removeOne(QStringLiteral(":/icons"));
    searchPaths.prepend(m_iconThemeFolder.path());
    searchPaths.prepend(QStringLiteral(":/icons"));
    QIcon::setThemeSearchPaths(searchPaths);

    themeDebugLog() << "Determining System Widget Theme...";
    // Read before this manager applies a theme, as later the application's style would be that of
    // the applied one; refresh relies on the stored values to rebuild the "system" theme.
    m_defaultStyle = QApplication::style() ? QApplication::style()->objectName() : QString();
    themeDebugLog() << "System theme seems to be:" << m_defaultStyle;
    m_defaultPalette = QApplication::palette();

    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}

ThemeManager::~ThemeManager() = default;

// The maps are not cleared here, so ids already registered keep their entries and each repeat is
// logged as a duplicate.
void ThemeManager::initializeThemes()
{
    initializeIcons();
    initializeWidgets();
}

void ThemeManager::initializeIcons()
{
    themeDebugLog() << "<> Initializing Icon Themes";
    for (const QString& id : s_builtinIcons) {
        IconTheme theme(id, QStringLiteral(":/icons/") + id);
        if (!theme.load()) {
            themeWarningLog() << "Couldn't load built-in icon theme" << id;
            continue;
        }
        addIconTheme(std::move(theme));
        themeDebugLog() << "Loaded Built-In Icon Theme" << id;
    }

    ensureFolder(m_iconThemeFolder, "Couldn't create icon theme folder");
    themeDebugLog() << "Icon Theme Folder Path:" << m_iconThemeFolder.absolutePath();
    for (const QFileInfo& folder : subFolders(m_iconThemeFolder)) {
        // The folder's name becomes the id, which setIconTheme later passes to QIcon as the name
        // to look for in the search paths.
        IconTheme theme(folder.fileName(), folder.filePath());
        if (!theme.load())
            continue;
        addIconTheme(std::move(theme));
        themeDebugLog() << "Loaded Custom Icon Theme from" << folder.filePath();
    }
    themeDebugLog() << "<> Icon themes initialized.";
}

void ThemeManager::initializeWidgets()
{
    themeDebugLog() << "<> Initializing Widget Themes";
    // The registration happens inside the log statement, so dropping one of these lines would drop
    // the theme as well.
    themeDebugLog() << "Loading Built-in Theme:" << addTheme(std::make_unique<VitrelQuorTheme>());
    themeDebugLog() << "Loading Built-in Theme:" << addTheme(std::make_unique<SystemTheme>(m_defaultStyle, m_defaultPalette, true));
    // The id is kept because the custom themes below are constructed with a pointer to this theme,
    // which must therefore be registered before the folders are read.
    const QString darkId = addTheme(std::make_unique<DarkTheme>());
    themeDebugLog() << "Loading Built-in Theme:" << darkId;
    themeDebugLog() << "Loading Built-in Theme:" << addTheme(std::make_unique<BrightTheme>());

    themeDebugLog() << "<> Initializing System Widget Themes";
    for (const QString& key : QStyleFactory::keys()) {
        if (key == QLatin1String("windows11") && ThemePlatform::windowsProductVersion() != QLatin1String("11"))
            continue;
        themeDebugLog() << "Loading System Theme:" << addTheme(std::make_unique<SystemTheme>(key, m_defaultPalette, false));
    }

    ensureFolder(m_applicationThemeFolder, "Couldn't create theme folder");
    themeDebugLog() << "Theme Folder Path:" << m_applicationThemeFolder.absolutePath();
    ITheme* darkTheme = getTheme(darkId);
    const QStringList styleSheets{QStringLiteral("*.qss"), QStringLiteral("*.css")};
    // The folders come unsorted, so when two of them yield the same id, which one is kept depends
    // on the order the file system lists them in.
    for (const QFileInfo& folder : subFolders(m_applicationThemeFolder)) {
        const QDir themeFolder(folder.filePath());
        // A manifest takes the whole folder: style sheets beside it do not become themes. Without
        // one, each sheet is a theme of its own, so "a.qss" and "b.css" give two.
        if (themeFolder.exists(QStringLiteral("theme.json"))) {
            QFileInfo manifest(themeFolder.filePath(QStringLiteral("theme.json")));
            themeDebugLog() << "Loading JSON Theme from:" << manifest.absoluteFilePath();
            addTheme(std::make_unique<CustomTheme>(darkTheme, manifest, true));
            continue;
        }
        for (QFileInfo styleSheet : filesMatching(themeFolder, styleSheets)) {
            themeDebugLog() << "Loading QSS Theme from:" << styleSheet.absoluteFilePath();
            addTheme(std::make_unique<CustomTheme>(darkTheme, styleSheet, false));
        }
    }
    themeDebugLog() << "<> Widget themes initialized.";
}

void ThemeManager::initializeCatPacks()
{
    const auto credit = [](const char* text) { return QCoreApplication::translate("QObject", text); };
    addCatPack(std::make_unique<BasicCatPack>(QStringLiteral("kitteh"), credit("Background Cat (from Tarvoss)")));
    addCatPack(std::make_unique<BasicCatPack>(QStringLiteral("mossa"), credit("Mossa ID 11 (drawn for Quor Launcher)")));
    addCatPack(std::make_unique<BasicCatPack>(QStringLiteral("mossa-flat"), credit("Mossa ID 11 (flat edition, drawn for Quor Launcher)")));
    addCatPack(std::make_unique<BasicCatPack>(QStringLiteral("plimp"), credit("Plimp (drawn for Quor Launcher)")));

    ensureFolder(m_catPacksFolder, "Couldn't create catpacks folder");
    themeDebugLog() << "CatPacks Folder Path:" << m_catPacksFolder.absolutePath();
    QStringList filters;
    // A format such as "png" becomes the filter "*.png", so a file counts as a picture when Qt has
    // a reader for its ending.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        filters.append(QStringLiteral("*.") + QString::fromLatin1(format));
    addCatPackFiles(m_catPacksFolder, filters);

    for (const QFileInfo& folder : subFolders(m_catPacksFolder)) {
        const QFileInfo manifest(QDir(folder.filePath()).filePath(QStringLiteral("catpack.json")));
        // Without a manifest the pictures directly inside the folder become packs; deeper folders
        // are not searched. A manifest that cannot be read skips the folder, its pictures
        // included.
        if (!manifest.isFile()) {
            addCatPackFiles(QDir(folder.filePath()), filters);
            continue;
        }
        themeDebugLog() << "Loading background manifest from:" << manifest.absoluteFilePath();
        auto pack = JsonCatPack::create(manifest);
        if (!pack) {
            themeWarningLog() << "Couldn't load catpack json:" << pack.error();
            continue;
        }
        addCatPack(std::move(*pack));
    }
}

void ThemeManager::addCatPackFiles(const QDir& folder, const QStringList& filters)
{
    for (const QFileInfo& file : filesMatching(folder, filters)) {
        themeDebugLog() << "Loading CatPack from:" << file.absoluteFilePath();
        addCatPack(std::make_unique<FileCatPack>(file));
    }
}

QString ThemeManager::addTheme(std::unique_ptr<ITheme> theme)
{
    // Copied before the move, after which theme is null.
    const QString id = theme->id();
    return registerFirst(m_themes, id, std::move(theme), "Theme");
}

QString ThemeManager::addIconTheme(IconTheme theme)
{
    const QString id = theme.id();
    return registerFirst(m_icons, id, std::move(theme), "IconTheme");
}

QString ThemeManager::addCatPack(std::unique_ptr<CatPack> catPack)
{
    const QString id = catPack->id();
    return registerFirst(m_catPacks, id, std::move(catPack), "CatPack");
}

void ThemeManager::applyCurrentlySelectedTheme(bool initial)
{
    setIconTheme(m_settings->get(QStringLiteral("IconTheme")).toString());
    themeDebugLog() << "<> Icon theme set.";
    QString applicationTheme = m_settings->get(QStringLiteral("ApplicationTheme")).toString();
    // Only an empty setting gets the default; an id that is not registered is passed on and leaves
    // the current look as it is.
    if (applicationTheme.isEmpty())
        applicationTheme = QStringLiteral("vitrel_quor");
    setApplicationTheme(applicationTheme, initial);
    themeDebugLog() << "<> Application theme set.";
}

void ThemeManager::setIconTheme(const QString& id)
{
    if (m_icons.find(id) == m_icons.end()) {
        themeWarningLog() << "Tried to set invalid icon theme:" << id;
        return;
    }
    QIcon::setThemeName(id);
}

void ThemeManager::setApplicationTheme(const QString& id, bool initial)
{
    ITheme* theme = getTheme(id);
    if (!theme) {
        themeWarningLog() << "Tried to set invalid theme:" << id;
        return;
    }
    themeDebugLog() << "applying theme" << theme->name();
    theme->apply(initial);
    // Stored as a copy, so getLogColors() stays usable when refresh destroys the theme.
    m_logColors = theme->logColorScheme();
}

void ThemeManager::refresh()
{
    // Without clearing, registerFirst would keep the old entries and refuse the reloaded ones.
    // Pointers to themes and packs handed out earlier become invalid here.
    m_themes.clear();
    m_catPacks.clear();
    m_icons.clear();
    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}

// The order is that of the map, by id, so upper case comes before lower case.
QList<ITheme*> ThemeManager::getValidApplicationThemes() const
{
    QList<ITheme*> themes;
    for (const auto& [id, theme] : m_themes)
        themes.append(theme.get());
    return themes;
}

QList<IconTheme*> ThemeManager::getValidIconThemes()
{
    QList<IconTheme*> themes;
    // The addresses are those of the map's own nodes, which later insertions do not move.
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

bool ThemeManager::isValidApplicationTheme(const QString& id) const
{
    return !id.isEmpty() && m_themes.find(id) != m_themes.end();
}

bool ThemeManager::isValidIconTheme(const QString& id) const
{
    return !id.isEmpty() && m_icons.find(id) != m_icons.end();
}

ITheme* ThemeManager::getTheme(const QString& id) const
{
    const auto found = m_themes.find(id);
    return found == m_themes.end() ? nullptr : found->second.get();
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
    if (found != m_catPacks.end()) {
        themeDebugLog() << "applying catpack" << id;
        return found->second->path();
    }
    themeWarningLog() << "Tried to get invalid catPack:" << name;
    // The map is not empty here, as initializeCatPacks registers four packs of its own. With just
    // those the fallback is "kitteh"; a user's pack with the id "Alpha" would come before it.
    return m_catPacks.begin()->second->path();
}

void ThemeManager::setTitlebarColorOnMac(unsigned long long, const QColor&) {}

void ThemeManager::stopSettingNewWindowColorsOnMac() {}

void ThemeManager::setTitlebarColorOfAllWindowsOnMac(const QColor&) {}
