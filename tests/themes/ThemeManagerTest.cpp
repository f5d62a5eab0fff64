// The registry of looks over a data folder made by the test: what it finds, what it refuses, how it applies
// the settings' themes, the compiled-in icon themes, and what broken user files change (nothing).

#include "themes/ThemeManager.h"

#include "FileFixtures.h"
#include "ImageFixtures.h"
#include "Screenshot.h"
#include "settings/INISettingsObject.h"
#include "themes/CatPack.h"
#include "themes/DarkTheme.h"
#include "themes/GlassStyleSheet.h"
#include "themes/ITheme.h"
#include "themes/VitrelQuorTheme.h"

#include "../tasks/LogCapture.h"

#include <QApplication>
#include <QDirIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Every name the built-in themes promise.
const QStringList themeIconNames{"about",
                                 "accounts",
                                 "adoptium",
                                 "appearance",
                                 "atlauncher",
                                 "atlauncher-placeholder",
                                 "azul",
                                 "bug",
                                 "cat",
                                 "centralmods",
                                 "checkupdate",
                                 "copy",
                                 "coremods",
                                 "custom-commands",
                                 "datapacks",
                                 "delete",
                                 "discord",
                                 "export",
                                 "externaltools",
                                 "help",
                                 "instance-settings",
                                 "java",
                                 "language",
                                 "launch",
                                 "launcher",
                                 "loadermods",
                                 "log",
                                 "matrix",
                                 "minecraft",
                                 "mojang",
                                 "new",
                                 "news",
                                 "noaccount",
                                 "notes",
                                 "openj9_hex_custom",
                                 "proxy",
                                 "reddit-alien",
                                 "refresh",
                                 "rename",
                                 "resourcepacks",
                                 "screenshot-placeholder",
                                 "screenshots",
                                 "server",
                                 "settings",
                                 "shaderpacks",
                                 "shortcut",
                                 "star",
                                 "status-bad",
                                 "status-good",
                                 "status-linked",
                                 "status-locked",
                                 "status-running",
                                 "status-yellow",
                                 "tag",
                                 "technic",
                                 "unknown_server",
                                 "viewfolder",
                                 "worlds"};

// Kept in the sorted order in which the manager lists its icon themes. Tests compare the whole
// list, and iconSheets uses a position in this list as an index into the manager's, so a new id
// has to go in at its sorted place.
const QStringList builtInIconThemes{"breeze_dark", "breeze_light", "flat",     "flat_white", "sv_blue",
                                    "sv_colored",  "sv_dark",      "sv_light", "tarvoss"};

// Renders the icon at the given size and counts the pixels with any alpha at all, faint edges
// included. A null icon gives an image without rows and so a count of 0.
int opaquePixels(const QIcon& icon, int size)
{
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// The ids stay in the manager's own order, so a comparison with a list checks the sorting as well
// as the contents.
QStringList themeIds(const ThemeManager& manager)
{
    QStringList ids;
    for (ITheme* theme : manager.getValidApplicationThemes())
        ids.append(theme->id());
    return ids;
}

QStringList iconThemeIds(ThemeManager& manager)
{
    QStringList ids;
    for (IconTheme* theme : manager.getValidIconThemes())
        ids.append(theme->id());
    return ids;
}

QStringList catPackIds(const ThemeManager& manager)
{
    QStringList ids;
    for (CatPack* pack : manager.getValidCatPacks())
        ids.append(pack->id());
    return ids;
}

// The smallest index a user's icon theme needs here: a name, the theme it inherits from and one
// scalable folder. The name goes in unquoted and unescaped, which lets a test see how a comma in
// it is read.
QByteArray indexTheme(const QByteArray& name)
{
    return "[Icon Theme]\nName=" + name + "\nInherits=tarvoss\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\n";
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Real picture bytes for the cat pack files; the tests look at names and paths, not at what is
// drawn.
QByteArray png()
{
    return TestSupport::solidImage(QSize(8, 8), Qt::red);
}

}  // namespace

// Each test works in its own temporary folder with its own settings, but the style sheet, palette,
// style and icon theme belong to the application and carry over from one test to the next. A test
// that depends on one of them therefore sets it first. Qt runs the slots in the order they are
// declared.
class ThemeManagerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_data;
    // Owned here and lent to the manager as a bare pointer. The manager reads values through it
    // later as well, so a test may change a setting after building the manager and then apply it.
    // Declared after the folder, it is destroyed before the folder is removed.
    std::unique_ptr<INISettingsObject> m_settings;
    QString m_platformIconTheme;

    // Building a manager already scans the data folder. A test either writes its files before
    // calling this, or calls refresh() after writing them.
    std::unique_ptr<ThemeManager> manager() { return std::make_unique<ThemeManager>(m_settings.get()); }

private Q_SLOTS:
    void initTestCase()
    {
        // What the platform set before the launcher sets anything.
        m_platformIconTheme = QStringLiteral("platform-icons");
        // Has to run before the first manager is built, because anEmptyDataFolder expects this
        // name back as the fallback icon theme.
        QIcon::setThemeName(m_platformIconTheme);
    }

    // Qt calls this before every test function and also before every row of a data-driven one, so
    // files written for one row are not there for the next.
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        // The tests and the manager use relative paths such as "themes" and "catpacks". Changing
        // the current folder is what sends both to the temporary one; without it the test would
        // write into the folder it was started from.
        QVERIFY(QDir::setCurrent(m_data->path()));
        m_settings = std::make_unique<INISettingsObject>(m_data->filePath(QStringLiteral("test.cfg")));
        // The manager looks these three up by name, so they must be registered before it is built.
        // The second argument is the default a test gets when it sets nothing.
        m_settings->registerSetting(QStringLiteral("IconTheme"), QStringLiteral("sv_colored"));
        m_settings->registerSetting(QStringLiteral("ApplicationTheme"), QStringLiteral("vitrel_quor"));
        m_settings->registerSetting(QStringLiteral("BackgroundCat"), QStringLiteral("kitteh"));
    }

    void anEmptyDataFolder()
    {
        const auto themes = manager();
        QCOMPARE(iconThemeIds(*themes), builtInIconThemes);
        // The expected list is worked out at run time because the Qt styles differ by platform:
        // the four built-in looks, plus every style the factory offers except "windows11".
        QStringList widgetThemes{"bright", "dark", "system", "vitrel_quor"};
        for (const QString& key : QStyleFactory::keys())
            if (key != QLatin1String("windows11"))
                widgetThemes.append(key);
        // QString compares by character code, so capitals come before small letters: "Fusion" and
        // "Windows" land ahead of "bright". The manager has to use the same order.
        std::sort(widgetThemes.begin(), widgetThemes.end());
        QCOMPARE(themeIds(*themes), widgetThemes);
        QVERIFY(themeIds(*themes).mid(0, 2) == (QStringList{"Fusion", "Windows"}));
        QCOMPARE(catPackIds(*themes), (QStringList{"kitteh", "mossa", "mossa-flat", "plimp"}));
        // The folder started empty apart from what the test object made, so these three were
        // created by the manager itself.
        for (const char* folder : {"themes", "iconthemes", "catpacks"})
            QVERIFY(QFileInfo(QLatin1String(folder)).isDir());
        QCOMPARE(themes->getApplicationThemesFolder().path(), QStringLiteral("themes"));
        QCOMPARE(themes->getIconThemesFolder().path(), QStringLiteral("iconthemes"));
        QCOMPARE(themes->getCatPacksFolder().path(), QStringLiteral("catpacks"));

        const QStringList paths = QIcon::themeSearchPaths();
        // The compiled-in themes are searched before the user's folder, so a folder of the same
        // name on disk cannot take the place of a built-in theme.
        QCOMPARE(paths.mid(0, 2), (QStringList{":/icons", "iconthemes"}));
        // Qt's default search paths already hold ":/icons", so putting it in front must not leave
        // a second copy further down.
        QCOMPARE(paths.count(QStringLiteral(":/icons")), 1);
        QCOMPARE(QIcon::fallbackThemeName(), m_platformIconTheme);
        QVERIFY(themes->isValidApplicationTheme(QStringLiteral("dark")));
        // Ids are compared with case: "dark" is a theme and "Dark", its display name, is not.
        QVERIFY(!themes->isValidApplicationTheme(QStringLiteral("Dark")));
        QVERIFY(!themes->isValidApplicationTheme(QString()));
        QVERIFY(themes->isValidIconTheme(QStringLiteral("flat")));
        QVERIFY(!themes->isValidIconTheme(QString()));
        QCOMPARE(themes->getTheme(QStringLiteral("system"))->name(), QStringLiteral("System"));
        // An unknown id gives a null pointer, so a caller with an id from outside has to check
        // before using the result.
        QVERIFY(!themes->getTheme(QStringLiteral("nosuch")));
        // Listing themes applies none of them: the log colours stay empty until a theme is set.
        QVERIFY(themes->getLogColors().foreground.empty());
    }

    void applyingTheSettings()
    {
        const auto themes = manager();
        // An empty name is not refused; the checks below expect the glass look, which is also the
        // registered default.
        m_settings->set(QStringLiteral("ApplicationTheme"), QString());
        m_settings->set(QStringLiteral("IconTheme"), QStringLiteral("flat"));
        themes->applyCurrentlySelectedTheme(true);
        QCOMPARE(qApp->styleSheet(), glassStyleSheet());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xe4f4fc));
        QCOMPARE(themes->getLogColors().foreground, VitrelQuorTheme().logColorScheme().foreground);
        QCOMPARE(QIcon::themeName(), QStringLiteral("flat"));
        // A name the theme does not draw comes from the legacy theme.
        QVERIFY(!QFile::exists(QStringLiteral(":/icons/flat/scalable/minecraft.svg")));
        QVERIFY(!QIcon::fromTheme(QStringLiteral("minecraft")).isNull());

        // Started only now, so the messages of the first, successful application are not in the
        // counts below.
        LogCapture log;
        m_settings->set(QStringLiteral("ApplicationTheme"), QStringLiteral("nosuch"));
        m_settings->set(QStringLiteral("IconTheme"), QStringLiteral("nosuch"));
        themes->applyCurrentlySelectedTheme(false);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Tried to set invalid theme: \"nosuch\"")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Tried to set invalid icon theme: \"nosuch\"")), 1);
        // Both closing lines are logged once although both names were refused. They mark the end
        // of the step, not a change of look.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("[Theme] <> Icon theme set.")), 1);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("[Theme] <> Application theme set.")), 1);
        // A refused name leaves everything as it was: the sheet, the icon theme and the log
        // colours are still those applied before.
        QCOMPARE(qApp->styleSheet(), glassStyleSheet());
        QCOMPARE(QIcon::themeName(), QStringLiteral("flat"));
        QCOMPARE(themes->getLogColors().foreground, VitrelQuorTheme().logColorScheme().foreground);

        themes->setApplicationTheme(QStringLiteral("dark"), false);
        // The message carries the theme's display name "Dark", while the call takes the id "dark".
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("[Theme] applying theme \"Dark\"")), 1);
        // The dark theme has no sheet of its own, so applying it has to clear the glass one;
        // otherwise the glass rules would go on painting over the dark palette.
        QVERIFY(qApp->styleSheet().isEmpty());
        // Qt's style factory names the style object after its key in lower case, hence "fusion"
        // and not "Fusion".
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
        QCOMPARE(themes->getLogColors().foreground, DarkTheme().logColorScheme().foreground);
    }

    // Switched while the windows are open, every widget that keeps no colours of its own takes the new
    // theme's, however deep it sits: nested group boxes with buttons, fields and text views.
    void aLiveSwitchRecoloursEveryWidget_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("glass to dark") << "vitrel_quor"
                                       << "dark";
        QTest::newRow("glass to bright") << "vitrel_quor"
                                         << "bright";
        QTest::newRow("dark to bright") << "dark"
                                        << "bright";
    }
    void aLiveSwitchRecoloursEveryWidget()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto themes = manager();
        // The first theme is set before any widget exists, so the widgets start out with its
        // colours and the later call is a true switch on live ones.
        themes->setApplicationTheme(from, false);
        QWidget window;
        auto* layout = new QGridLayout(&window);
        // Six groups in two rows of three, each with a second group inside, so that colours have
        // to travel down several levels of parents. Box 4, for example, goes to row 4 / 3 = 1,
        // column 4 % 3 = 1.
        for (int box = 0; box < 6; ++box) {
            auto* group = new QGroupBox(QStringLiteral("Group %1").arg(box));
            auto* inner = new QVBoxLayout(group);
            auto* nested = new QGroupBox;
            auto* nestedLayout = new QVBoxLayout(nested);
            nestedLayout->addWidget(new QPushButton(QStringLiteral("Open Folder")));
            nestedLayout->addWidget(new QTextEdit(QStringLiteral("[INFO] A harmless message...")));
            inner->addWidget(nested);
            inner->addWidget(new QLineEdit(QStringLiteral("instances")));
            inner->addWidget(new QPushButton(QStringLiteral("Browse")));
            layout->addWidget(group, box / 3, box % 3);
        }
        window.show();
        // The switch must meet widgets that are already shown and polished, so the test waits for
        // the window to be on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        themes->setApplicationTheme(to, false);
        // Lets events still queued after the switch be delivered before the palettes are read.
        QApplication::processEvents();
        const QPalette theme = themes->getTheme(to)->colorScheme();
        QStringList stale;
        // The search is recursive and also returns the helpers Qt makes itself, such as the
        // viewport and scroll bars inside a text view. The window itself is not among its own
        // children.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Text}) {
                if (widget->palette().color(role) != theme.color(role)) {
                    // Gives entries such as "QLineEdit 9", where 9 is the number of
                    // QPalette::Base. The break below keeps it to one entry per widget, the first
                    // role that differs, so a wholly stale widget shows up under Window, which is
                    // 10.
                    stale.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className())).arg(int(role)));
                    break;
                }
            }
        }
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral(", "))));
    }

    // Makes a row for every pair, 9 themes times 58 names, tagged like "flat/copy", so that a
    // failure names both the theme and the icon.
    void everyPromisedIconPaintsInEveryTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("name");
        for (const QString& theme : builtInIconThemes)
            for (const QString& name : themeIconNames)
                QTest::newRow(qPrintable(theme + QLatin1Char('/') + name)) << theme << name;
    }
    void everyPromisedIconPaintsInEveryTheme()
    {
        QFETCH(QString, theme);
        QFETCH(QString, name);
        static const auto themes = manager();
        QIcon::setThemeName(theme);
        // The lookup follows the theme's inheritance, so this passes for an icon the theme draws
        // itself and for one it takes from a parent. How many are its own is checked in
        // eachThemeDrawsItsOwnShare.
        const QIcon icon = QIcon::fromTheme(name);
        QVERIFY(!icon.isNull());
        // Both limits are one sixteenth of the area: 16 of 16 x 16 = 256 pixels, and 36 of 24 x 24
        // = 576. An icon that loads but paints nothing, or only a speck, fails.
        QVERIFY(opaquePixels(icon, 16) > 16);
        QVERIFY(opaquePixels(icon, 24) > 36);
    }

    // The coloured theme's dark lines stay outlined on a dark window: a pale rim shows around its shapes there.
    void colouredIconsKeepTheirOutlineOnDark_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"copy", "delete", "launch", "about", "accounts"})
            QTest::newRow(name) << name;
    }
    void colouredIconsKeepTheirOutlineOnDark()
    {
        QFETCH(QString, name);
        static const auto themes = manager();
        QIcon::setThemeName(QStringLiteral("sv_colored"));
        // A format without alpha: what is read back is the icon already blended with the ground,
        // as it would look in a window.
        QImage picture(32, 32, QImage::Format_RGB32);
        // The window colour of the dark theme, so the icon is judged on the ground it will really
        // meet.
        picture.fill(QColor(0x313131));
        QPainter painter(&picture);
        QIcon::fromTheme(name).paint(&painter, picture.rect());
        // The painter must let go of the image before its pixels are read.
        painter.end();
        int rim = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Counts pixels that are nearly grey and fairly light. The ground is grey too, but
                // its value is 49 / 255 = 0.19, well under 0.55, so it never counts; a pure grey
                // counts from 141 upwards, as 141 / 255 = 0.553.
                rim += pixel.hsvSaturationF() < 0.1 && pixel.valueF() > 0.55 ? 1 : 0;
            }
        QVERIFY2(rim >= 20, qPrintable(QString::number(rim)));
    }

    // The numbers are lower limits, so drawing more icons needs no change here. A theme with 42
    // files may leave up to 16 of the 58 promised names to the theme it inherits from. The legacy
    // theme is held to the full set in the next test.
    void eachThemeDrawsItsOwnShare_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("drawn");
        for (const char* theme : {"sv_colored", "sv_light", "sv_dark", "sv_blue"})
            QTest::newRow(theme) << theme << 42;
        for (const char* theme : {"breeze_light", "breeze_dark"})
            QTest::newRow(theme) << theme << 45;
        for (const char* theme : {"flat", "flat_white"})
            QTest::newRow(theme) << theme << 47;
    }
    void eachThemeDrawsItsOwnShare()
    {
        QFETCH(QString, theme);
        QFETCH(int, drawn);
        // Looks into the resource folder instead of asking QIcon, because a lookup would also find
        // inherited icons. Only files directly in the folder are listed, and a missing folder
        // gives an empty list, which fails the check.
        const QStringList own = QDir(QStringLiteral(":/icons/%1/scalable").arg(theme)).entryList(QDir::Files);
        QVERIFY(own.size() >= drawn);
    }

    void theLegacyThemeHasEveryFolderItsIndexLists()
    {
        const QStringList names = QDir(QStringLiteral(":/icons/tarvoss/scalable")).entryList({"*.svg"}, QDir::Files);
        // Compares the number of drawings with the number of promised names, so a name added to
        // the list needs a drawing here and a bitmap in each of the size folders below.
        QCOMPARE(names.size(), themeIconNames.size());
        for (const char* folder : {"8x8", "16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "256x256"}) {
            const QDir bitmaps(QStringLiteral(":/icons/tarvoss/") + QLatin1String(folder));
            QCOMPARE(bitmaps.entryList(QDir::Files).size(), names.size());
            // The size is taken from the folder name: "22x22" is cut at the "x", and the first
            // part gives 22.
            const int size = QString::fromLatin1(folder).section(QLatin1Char('x'), 0, 0).toInt();
            // One picture stands for its folder. A file that is missing or cannot be read gives an
            // empty image, whose size of 0 x 0 does not match either.
            QCOMPARE(QImage(bitmaps.filePath(QStringLiteral("settings.png"))).size(), QSize(size, size));
        }
        // The drawings set the number that every bitmap folder of instance icons must reach, so an
        // instance icon is added in all four places at once.
        const int instances = QDir(QStringLiteral(":/icons/tarvoss/scalable/instances")).entryList(QDir::Files).size();
        for (const char* folder : {"32x32/instances", "50x50/instances", "128x128/instances"})
            QCOMPARE(QDir(QStringLiteral(":/icons/tarvoss/") + QLatin1String(folder)).entryList(QDir::Files).size(), instances);
        QCOMPARE(QImage(QStringLiteral(":/icons/tarvoss/50x50/instances/grass.png")).size(), QSize(50, 50));
    }

    // Themes, icon themes and packs the user placed, and those refused because their id is taken.
    void userContent()
    {
        // A folder without a theme.json offers its style sheet as the theme. The id is the full
        // file name, while the name shown stops at the first dot: "Night.blue.qss" is called
        // "Night".
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/extra/Night.blue.qss"), "QWidget {}"));
        // With both files in one folder the theme.json wins: the folder's name "both" becomes the
        // id, and extra.qss is not listed as a theme of its own.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/both/theme.json"), json({{"name", "Both"}, {"widgets", "Fusion"}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/both/extra.qss"), "QWidget {}"));
        // Several sheets in one folder become one theme each. "C.CSS" shows that the other suffix
        // is taken as well, and in capitals.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/many/a.qss"), "QWidget {}"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/many/b.qss"), "QWidget {}"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/many/C.CSS"), "QWidget {}"));
        // Lies directly in the themes folder and not in a folder of its own, so it is not picked
        // up.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/loose.qss"), "QWidget {}"));
        // Takes the id of a built-in theme. The built-in one stays and the user's is refused with
        // a warning.
        QVERIFY(TestSupport::writeFile(QStringLiteral("iconthemes/sv_dark/index.theme"), indexTheme("Mine")));
        QVERIFY(TestSupport::writeFile(QStringLiteral("iconthemes/mine/index.theme"), indexTheme("Mine, with a comma")));
        // Neither this index without a name nor the folder without an index below may appear in
        // the list.
        QVERIFY(TestSupport::writeFile(QStringLiteral("iconthemes/nameless/index.theme"), "[Icon Theme]\nComment=none\n"));
        QVERIFY(QDir().mkpath(QStringLiteral("iconthemes/noindex")));
        // "kitteh" is a built-in id and is refused. "Kitteh" differs in case and counts as an id
        // of its own, which takes a file system that tells the two file names apart.
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/kitteh.png"), png()));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/Kitteh.png"), png()));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/my.cat.png"), png()));
        // A picture and a folder both claim the id "x". The picture wins, as the path checked
        // further down shows, and the folder is refused with a warning.
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/x.png"), png()));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/x/catpack.json"), json({{"name", "X"}, {"default", "x.png"}})));
        // A folder named like the manifest is not taken for one. The pictures beside it are then
        // listed one by one, which is where the id "inside" comes from.
        QVERIFY(QDir().mkpath(QStringLiteral("catpacks/pictures/catpack.json")));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/pictures/inside.png"), png()));
        // The picture d.png is never written. The pack is listed all the same and its path handed
        // out, so a listed pack does not prove that its picture exists.
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/dated/catpack.json"), json({{"name", "Dated"}, {"default", "d.png"}})));

        // The refusals are logged while the manager is being built, so the capture has to start
        // before that.
        LogCapture log;
        const auto themes = manager();
        const QStringList widgetThemes = themeIds(*themes);
        for (const char* id : {"Night.blue.qss", "both", "a.qss", "b.qss", "C.CSS"})
            QVERIFY2(widgetThemes.contains(QLatin1String(id)), id);
        QVERIFY(!widgetThemes.contains(QStringLiteral("extra.qss")));
        QVERIFY(!widgetThemes.contains(QStringLiteral("loose.qss")));
        QCOMPARE(themes->getTheme(QStringLiteral("Night.blue.qss"))->name(), QStringLiteral("Night"));

        QStringList iconThemes = QStringList(builtInIconThemes) << "mine";
        iconThemes.sort();
        QCOMPARE(iconThemeIds(*themes), iconThemes);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] IconTheme(\"sv_dark\") not added to prevent id duplication")), 1);
        // The position comes from the expected list. That works because the comparison above has
        // just shown both lists to be equal; here it is 4, right after "flat_white".
        const IconTheme* mine = themes->getValidIconThemes().at(iconThemes.indexOf(QStringLiteral("mine")));
        // The name must come back whole: an INI reader may split an unquoted value at its comma
        // into a list.
        QCOMPARE(mine->name(), QStringLiteral("Mine, with a comma"));
        QCOMPARE(mine->path(), QStringLiteral("iconthemes/mine"));

        // Capitals sort first, which puts "Kitteh" at the front. The fallback checked below relies
        // on that order.
        QCOMPARE(catPackIds(*themes), (QStringList{"Kitteh", "dated", "inside", "kitteh", "mossa", "mossa-flat", "my", "plimp", "x"}));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] CatPack(\"kitteh\") not added to prevent id duplication")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] CatPack(\"x\") not added to prevent id duplication")), 1);
        QCOMPARE(themes->getCatPack(QStringLiteral("x")), QFileInfo(QStringLiteral("catpacks/x.png")).absoluteFilePath());
        QCOMPARE(themes->getCatPack(QStringLiteral("my")), QFileInfo(QStringLiteral("catpacks/my.cat.png")).absoluteFilePath());
        // The path of a pack with a manifest is built from its folder and stays relative, unlike
        // the absolute paths of the single pictures above.
        QCOMPARE(themes->getCatPack(QStringLiteral("dated")), QFileInfo(QStringLiteral("catpacks/dated/d.png")).filePath());

        // An unknown pack falls back to the smallest id, now the user's "Kitteh".
        m_settings->set(QStringLiteral("BackgroundCat"), QStringLiteral("nosuch"));
        QCOMPARE(themes->getCatPack(), QFileInfo(QStringLiteral("catpacks/Kitteh.png")).absoluteFilePath());
        // The message quotes the argument and not the setting. Called without one, it shows an
        // empty pair of quotes although the setting said "nosuch".
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Tried to get invalid catPack: \"\"")), 1);
        QCOMPARE(themes->getCatPack(QStringLiteral("gone")), QFileInfo(QStringLiteral("catpacks/Kitteh.png")).absoluteFilePath());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Tried to get invalid catPack: \"gone\"")), 1);
    }

    // Broken user files are logged and skipped or fall back: nothing stops, the applied look stays, and every
    // valid entry beside them is still listed.
    void brokenUserFilesChangeNothing()
    {
        // Built while the folder is still empty, so a good look is in place before refresh() meets
        // the broken files.
        const auto themes = manager();
        themes->setApplicationTheme(QStringLiteral("dark"), false);
        const QPalette look = QApplication::palette();
        const LogLevelColors colours = themes->getLogColors();

        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/notjson/theme.json"), "{ nope"));
        // The length is given because the bytes contain zeros: taken as a plain C string, the
        // content would end after the fifth byte.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/binary/theme.json"), QByteArray("qbjs\x01\x00\x00\x00", 8)));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/array/theme.json"), "[]"));
        // From here on the JSON itself is valid but a part has the wrong type or value: a list
        // where an object belongs, a string for the log colours, a colour that cannot be read.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/colorsarray/theme.json"),
                                       json({{"name", "A"}, {"widgets", "Fusion"}, {"colors", QJsonArray{}}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/logstring/theme.json"),
                                       json({{"name", "L"}, {"widgets", "Fusion"}, {"logColors", "x"}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/badcolour/theme.json"),
                                       json({{"name", "B"}, {"widgets", "Fusion"}, {"colors", QJsonObject{{"Window", "#zzzzzz"}}}})));
        QVERIFY(QDir().mkpath(QStringLiteral("themes/folder/theme.json")));
        // The byte 0xe9 begins a longer UTF-8 sequence, but a plain ";" follows it, so the sheet
        // cannot be decoded.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/latin/latin.qss"), "QLabel { color: \xe9; }"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/ocean/theme.json"), json({{"name", "Ocean"}, {"widgets", "Fusion"}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("iconthemes/nameless/index.theme"), "[Icon Theme]\nInherits=tarvoss\n"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("iconthemes/fine/index.theme"), indexTheme("Fine")));
        // Three ways for a manifest to fail: no default picture, a number as the name, and a
        // variant that is a string.
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/nodefault/catpack.json"), json({{"name", "N"}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/numericname/catpack.json"), json({{"name", 1}, {"default", "a.png"}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/stringvariant/catpack.json"),
                                       json({{"name", "S"}, {"default", "a.png"}, {"variants", QJsonArray{"a.png"}}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/garbage.png"), "not a picture"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/good.png"), png()));

        // Started after the first scan, so the counts below belong to this one refresh.
        LogCapture log;
        themes->refresh();
        // The six are notjson, binary, array, colorsarray, logstring and folder. The file of
        // badcolour can be read and has its own warning below; ocean is in order.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Couldn't read theme json:")), 6);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Color value \"#zzzzzz\" for \"Window\" was not recognized.")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Couldn't load qss: Invalid UTF-8")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Couldn't load catpack json:")), 3);

        // Refreshing renews the lists but does not apply anything, so the palette, sheet and log
        // colours must equal those saved before the files were written.
        QCOMPARE(QApplication::palette(), look);
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(themes->getLogColors().foreground, colours.foreground);
        QVERIFY(themeIds(*themes).contains(QStringLiteral("ocean")));
        // One unreadable colour costs the theme that colour and not its place in the list.
        QVERIFY(themeIds(*themes).contains(QStringLiteral("badcolour")));
        QVERIFY(themeIds(*themes).contains(QStringLiteral("latin.qss")));
        QVERIFY(iconThemeIds(*themes).contains(QStringLiteral("fine")));
        QVERIFY(!iconThemeIds(*themes).contains(QStringLiteral("nameless")));
        QVERIFY(catPackIds(*themes).contains(QStringLiteral("good")));
        QVERIFY(!catPackIds(*themes).contains(QStringLiteral("nodefault")));

        // Each broken theme applies with what it could read and the dark theme's colours.
        for (const QString& id : {QStringLiteral("notjson"), QStringLiteral("folder"), QStringLiteral("latin.qss")}) {
            themes->setApplicationTheme(id, false);
            QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x313131));
        }
        themes->setApplicationTheme(QStringLiteral("ocean"), false);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x313131));
    }

    // A rescan replaces every theme object; callers hold ids, and what was applied stays applied.
    void refreshFindsWhatChangedOnDisk()
    {
        // Written before the manager is built, so that the first scan finds it and the refresh has
        // something to drop.
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/old/theme.json"), json({{"name", "Old"}, {"widgets", "Fusion"}})));
        const auto themes = manager();
        themes->setApplicationTheme(QStringLiteral("bright"), false);
        QVERIFY(themeIds(*themes).contains(QStringLiteral("old")));
        QVERIFY(QDir(QStringLiteral("themes/old")).removeRecursively());
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/new/theme.json"),
                                       json({{"name", "New"}, {"widgets", "Fusion"}, {"colors", QJsonObject{{"Window", "#abcdef"}}}})));
        QVERIFY(TestSupport::writeFile(QStringLiteral("catpacks/fresh.png"), png()));
        themes->refresh();
        QVERIFY(!themeIds(*themes).contains(QStringLiteral("old")));
        QVERIFY(themeIds(*themes).contains(QStringLiteral("new")));
        QVERIFY(catPackIds(*themes).contains(QStringLiteral("fresh")));
        // Still the white of the bright theme: the rescan found a new theme but left the applied
        // one alone.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xffffff));
        m_settings->set(QStringLiteral("ApplicationTheme"), QStringLiteral("new"));
        themes->applyCurrentlySelectedTheme();
        // The colour stands only in the file written after the first scan, so this shows that the
        // refreshed theme carries what was read from disk.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xabcdef));
    }

    // One sheet of every promised icon per icon theme, to look at.
    void iconSheets_data()
    {
        QTest::addColumn<QString>("theme");
        for (const QString& theme : builtInIconThemes)
            QTest::newRow(qPrintable(theme)) << theme;
    }
    void iconSheets()
    {
        QFETCH(QString, theme);
        const auto themes = manager();
        QIcon::setThemeName(theme);
        QWidget sheet;
        // The light-line themes are drawn for dark windows.
        const bool light =
            theme == QLatin1String("sv_light") || theme == QLatin1String("breeze_dark") || theme == QLatin1String("flat_white");
        QPalette palette = sheet.palette();
        palette.setColor(QPalette::Window, light ? QColor(0x313131) : QColor(0xf4f4f4));
        palette.setColor(QPalette::WindowText, light ? Qt::white : Qt::black);
        sheet.setPalette(palette);
        sheet.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&sheet);
        // The title spans all twelve columns, four groups of small icon, large icon and name. The
        // display name is found by position, which relies on the manager listing the built-in
        // themes in the same order.
        grid->addWidget(
            new QLabel(theme + QStringLiteral(": ") + themes->getValidIconThemes().at(builtInIconThemes.indexOf(theme))->name()), 0, 0, 1,
            12);
        int row = 0;
        for (const QString& name : themeIconNames) {
            auto* small = new QLabel;
            small->setPixmap(QIcon::fromTheme(name).pixmap(16, 16));
            auto* large = new QLabel;
            large->setPixmap(QIcon::fromTheme(name).pixmap(32, 32));
            // The counter runs over icons and not over grid rows. Icon 5 goes to column (5 % 4) *
            // 3 = 3 and grid row 1 + 5 / 4 = 2; the added 1 keeps row 0 free for the title.
            const int column = (row % 4) * 3;
            grid->addWidget(small, 1 + row / 4, column);
            grid->addWidget(large, 1 + row / 4, column + 1);
            grid->addWidget(new QLabel(name), 1 + row / 4, column + 2);
            ++row;
        }
        // Beside the reviewers' pictures of the windows when the build folder is known.
        const QString binaryDir = qEnvironmentVariable("QUOR_BINARY_DIR");
        const QString folder = binaryDir.isEmpty() ? QString() : QDir(binaryDir).filePath(QStringLiteral("screenshots"));
        // The only check is that a picture came out; how the icons look is left to the eye.
        QVERIFY(!TestSupport::grabToPng(&sheet, QStringLiteral("icons-") + theme, QSize(), folder).isNull());
    }
};

// Provides the QApplication that widgets, styles and icons need before any test runs. The moc file
// is included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(ThemeManagerTest)
#include "ThemeManagerTest.moc"
