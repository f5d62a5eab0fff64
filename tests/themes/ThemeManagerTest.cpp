#include "themes/ITheme.h"
#include "themes/ThemeManager.h"

#include "Screenshot.h"
#include "settings/INISettingsObject.h"

#include "../tasks/LogCapture.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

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

int opaquePixels(const QIcon& icon, int size)
{
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

}  // namespace

class ThemeManagerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<ThemeManager> m_manager;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir::setCurrent(m_data.path()));
        m_settings = std::make_unique<INISettingsObject>(m_data.filePath(QStringLiteral("test.cfg")));
        m_settings->registerSetting(QStringLiteral("IconTheme"), QStringLiteral("sv_colored"));
        m_settings->registerSetting(QStringLiteral("ApplicationTheme"), QStringLiteral("vitrel_quor"));
        m_manager = std::make_unique<ThemeManager>(m_settings.get());
    }

    void searchPathsStartWithTheBuiltInAndUserThemes()
    {
        const QStringList paths = QIcon::themeSearchPaths();
        QVERIFY(paths.size() >= 2);
        QCOMPARE(paths.at(0), QStringLiteral(":/icons"));
        QCOMPARE(paths.at(1), QStringLiteral("iconthemes"));
        QCOMPARE(paths.count(QStringLiteral(":/icons")), 1);
        QCOMPARE(QIcon::fallbackThemeName(), QStringLiteral("tarvoss"));
        QCOMPARE(m_manager->getIconThemesFolder().path(), QStringLiteral("iconthemes"));
        QCOMPARE(m_manager->getApplicationThemesFolder().path(), QStringLiteral("themes"));
        QCOMPARE(m_manager->getCatPacksFolder().path(), QStringLiteral("catpacks"));
    }

    void iconThemeOfTheSettingsApplies_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<int>("warnings");
        QTest::newRow("default") << "sv_colored"
                                 << "sv_colored" << 0;
        QTest::newRow("legacy") << "tarvoss"
                                << "tarvoss" << 0;
        QTest::newRow("unknown") << "no_such_theme"
                                 << "sv_colored" << 1;
        QTest::newRow("empty") << ""
                               << "sv_colored" << 1;
    }
    void iconThemeOfTheSettingsApplies()
    {
        QFETCH(QString, setting);
        QFETCH(QString, applied);
        QFETCH(int, warnings);
        QIcon::setThemeName(QStringLiteral("hicolor"));
        m_settings->set(QStringLiteral("IconTheme"), setting);
        LogCapture log;
        m_manager->applyCurrentlySelectedTheme(true);
        QCOMPARE(QIcon::themeName(), applied);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Tried to set invalid icon theme:")), warnings);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("<> Icon theme set.")), 1);
        m_settings->reset(QStringLiteral("IconTheme"));
    }

    void userIconThemesAreFound()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("iconthemes/mine/scalable")));
        QFile index(QStringLiteral("iconthemes/mine/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Mine\nInherits=tarvoss\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\n");
        index.close();
        m_settings->set(QStringLiteral("IconTheme"), QStringLiteral("mine"));
        m_manager->applyCurrentlySelectedTheme(true);
        QCOMPARE(QIcon::themeName(), QStringLiteral("mine"));
        QVERIFY(!QIcon::fromTheme(QStringLiteral("settings")).isNull());
        m_settings->reset(QStringLiteral("IconTheme"));
        m_manager->applyCurrentlySelectedTheme(true);
    }

    void widgetThemes()
    {
        QStringList ids;
        for (ITheme* theme : m_manager->getValidApplicationThemes())
            ids.append(theme->id());
        QCOMPARE(ids, (QStringList{"system", "vitrel_quor"}));

        LogCapture log;
        m_manager->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("applying theme")), 1);
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        m_manager->setApplicationTheme(QStringLiteral("Dark"), false);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Tried to set invalid theme: \"Dark\"")), 1);
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }

    // The applied theme's console colours: named colours on a light base, tints toward the text on a dark one,
    // and black behind fatal lines only.
    void consoleColoursFollowTheAppliedTheme()
    {
        m_manager->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
        const LogLevelColors& colors = m_manager->getLogColors();
        QCOMPARE(colors.background.size(), size_t(1));
        QCOMPARE(colors.background.at(MessageLevel::Fatal), QColor(Qt::black));
        QCOMPARE(colors.foreground.size(), size_t(5));
        QCOMPARE(colors.foreground.at(MessageLevel::Launcher), QColor(QStringLiteral("purple")));
        QCOMPARE(colors.foreground.at(MessageLevel::Error), QColor(QStringLiteral("red")));
        QVERIFY(!colors.foreground.contains(MessageLevel::Info));

        QPalette dark;
        dark.setColor(QPalette::Base, Qt::black);
        dark.setColor(QPalette::Text, Qt::white);
        const LogLevelColors tinted = LogLevelColors::fromPalette(dark);
        QVERIFY(tinted.foreground.at(MessageLevel::Error) != QColor(QStringLiteral("red")));
        QVERIFY(tinted.foreground.at(MessageLevel::Error).lightness() > QColor(QStringLiteral("red")).lightness());
    }

    void everyPromisedIconPaints_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : themeIconNames)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyPromisedIconPaints()
    {
        QFETCH(QString, name);
        const QIcon icon = QIcon::fromTheme(name);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        QVERIFY2(opaquePixels(icon, 16) > 16, qPrintable(name));
        QVERIFY2(opaquePixels(icon, 24) > 36, qPrintable(name));
    }

    // One sheet of every icon at 16 and 24 pixels, to look at.
    void iconSheet()
    {
        QWidget sheet;
        auto* grid = new QGridLayout(&sheet);
        int row = 0;
        for (const QString& name : themeIconNames) {
            auto* small = new QLabel;
            small->setPixmap(QIcon::fromTheme(name).pixmap(16, 16));
            auto* large = new QLabel;
            large->setPixmap(QIcon::fromTheme(name).pixmap(24, 24));
            const int column = (row % 3) * 3;
            grid->addWidget(small, row / 3, column);
            grid->addWidget(large, row / 3, column + 1);
            grid->addWidget(new QLabel(name), row / 3, column + 2);
            ++row;
        }
        const QImage picture = TestSupport::grabToPng(&sheet, QStringLiteral("icon-sheet"));
        QVERIFY(!picture.isNull());
    }
};

QTEST_MAIN(ThemeManagerTest)
#include "ThemeManagerTest.moc"
