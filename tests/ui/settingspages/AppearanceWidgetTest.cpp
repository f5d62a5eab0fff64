/*
 * Checks the appearance settings page, and the bare widget in its wizard form, against a live
 * Application. Before each test init prepares a data folder and writes a user theme, icon theme
 * and cat picture into it. A test then stores settings, builds its page, works the controls by
 * object name and reads back the settings, the theme manager, the application style sheet or
 * rendered pixels. The application and its theme manager outlive the single tests, so cleanup puts
 * the style sheet and icon theme back.
 */
#include "ui/settingspages/AppearanceWidget.h"

#include "../../tasks/LogCapture.h"
#include "SettingsPagesSupport.h"
#include "UrlSpy.h"
#include "themes/CatPack.h"
#include "themes/ThemeManager.h"
#include "ui/settingspages/AppearancePage.h"
#include "utils/Rainbow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using SettingsPages::child;

namespace {

// Serves both as the content of Night.qss and as the expected application style sheet, so applying
// the theme has to pass the text on unchanged.
const QByteArray nightSheet =
    "QWidget { background-color: #1f2328; color: #e6e6e6; }\n"
    "QGroupBox { border: 1px solid #4a5058; margin-top: 6px; }\n";

ThemeManager* themes()
{
    return launcherApplication()->themeManager();
}

// Reads the item data instead of the visible text, so the checks don't depend on how an entry is
// labelled.
QStringList ids(QComboBox* chooser)
{
    QStringList found;
    for (int i = 0; i < chooser->count(); ++i)
        found.append(chooser->itemData(i).toString());
    return found;
}

// With nothing selected currentData() is invalid and this gives an empty string, which fails a
// comparison with a real id.
QString currentId(QWidget* widget, const char* chooser)
{
    return child<QComboBox>(widget, chooser)->currentData().toString();
}

// Picks the entry as the user would.
void pick(QWidget* widget, const char* chooser, const QString& id)
{
    auto* box = child<QComboBox>(widget, chooser);
    // The combo box signals a change only when the index differs, so picking the entry already
    // current triggers nothing. An unknown id makes findData return -1, which clears the
    // selection.
    box->setCurrentIndex(box->findData(id));
}

// The preview's lines, the empty one after the first included.
QStringList previewLines(QWidget* widget)
{
    return child<QTextEdit>(widget, "consolePreview")->toPlainText().split(QLatin1Char('\n'));
}

// The format of the preview line that starts so.
QTextCharFormat formatOfLine(QWidget* widget, const QString& start)
{
    // Each preview line is one text block, and the format of its first fragment stands for the
    // whole line. Matching by prefix keeps the lookup independent of the rest of the text, such as
    // the Halloween wording of the [ERROR] line.
    QTextDocument* document = child<QTextEdit>(widget, "consolePreview")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block.begin().fragment().charFormat();
    }
    // A default format has no colour properties, so a line that is not found fails the checks
    // wherever a colour is expected.
    return {};
}

}  // namespace

class AppearanceWidgetTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

    // A user widget theme, icon theme and background beside the built-in ones.
    bool writeUserThemes()
    {
        QImage cat(40, 60, QImage::Format_ARGB32);
        cat.fill(QColor(200, 120, 40));
        // The order of the chain matters at its end: QImage::save does not create folders, so
        // catpacks has to exist before the picture is saved. The base name of the picture, tabby,
        // is the id the tests pick later.
        return m_data.write(QStringLiteral("themes/night/Night.qss"), nightSheet) &&
               m_data.write(QStringLiteral("iconthemes/mine/index.theme"), "[Icon Theme]\nName=Mine\nInherits=tarvoss\n") &&
               QDir().mkpath(m_data.path(QStringLiteral("catpacks"))) && cat.save(m_data.path(QStringLiteral("catpacks/tabby.png")));
    }

private Q_SLOTS:
    // Runs before every data row as well as every plain test. A failed QVERIFY here makes Qt Test
    // skip the test function, so no test runs on a half-written data folder.
    void init()
    {
        QVERIFY(m_data.prepare());
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("themes/night"))));
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("iconthemes/mine"))));
        QVERIFY(writeUserThemes());
        themes()->applyCurrentlySelectedTheme(false);
    }
    // The style sheet and the icon theme belong to the process, not to the page. Without this
    // reset a theme picked in one row would still be in force when the next one starts.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        TestSupport::useBuiltInIconTheme();
    }

    // The chooser, the id picked, the key written at once, and whether currentCatChanged came.
    void aPickTakesEffectAtOnce_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("catSignal");
        QTest::newRow("widget theme") << "widgetStyleComboBox"
                                      << "Night.qss"
                                      << "ApplicationTheme" << false;
        QTest::newRow("icon theme") << "iconsComboBox"
                                    << "mine"
                                    << "IconTheme" << false;
        QTest::newRow("cat") << "catPackComboBox"
                             << "tabby"
                             << "BackgroundCat" << true;
    }
    // Never calls apply(): the pick alone has to change the setting, the settings file and the
    // running application.
    void aPickTakesEffectAtOnce()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, id);
        QFETCH(QString, key);
        QFETCH(bool, catSignal);
        AppearancePage page;
        page.opened();
        // Created after opened(), so signals sent while the lists are filled are not counted and
        // the expected number is exactly 0 or 1.
        QSignalSpy cats(launcherApplication(), &Application::currentCatChanged);
        pick(&page, chooser.toLatin1().constData(), id);
        QCOMPARE(m_data.settings()->get(key).toString(), id);
        // The file itself is searched too, for example for "ApplicationTheme=Night.qss", which
        // shows that the value was written out and not just held in memory.
        QVERIFY(m_data.settingsFileText().contains((key + u'=' + id).toUtf8()));
        QCOMPARE(cats.size(), catSignal ? 1 : 0);
        if (key == QLatin1String("ApplicationTheme"))
            QCOMPARE(qApp->styleSheet(), QString::fromUtf8(nightSheet));
        if (key == QLatin1String("IconTheme"))
            QCOMPARE(QIcon::themeName(), id);
        if (catSignal) {
            // The signal carries the position of the entry in the chooser, while the setting holds
            // its id; findData links the two.
            QCOMPARE(cats.first().first().toInt(), child<QComboBox>(&page, "catPackComboBox")->findData(id));
            // The theme manager answers with the path of the picture file, not with the id.
            QCOMPARE(themes()->getCatPack(), m_data.path(QStringLiteral("catpacks/tabby.png")));
        }
    }

    // Filling a combo box changes its current index, which looks the same as a pick by the user.
    // This test holds the page to telling the two apart, both on opening and on "Reload All".
    void fillingTheListsWritesAndAppliesNothing()
    {
        m_data.settings()->set(QStringLiteral("IconTheme"), QStringLiteral("mine"));
        m_data.settings()->set(QStringLiteral("ApplicationTheme"), QStringLiteral("Night.qss"));
        // Taken after both keys are stored, so any difference found later comes from the page.
        const QByteArray before = m_data.settingsFileText();
        AppearancePage page;
        // Started after the page is built, so it counts the messages from opened() onwards. The
        // same capture also covers the reload further down.
        LogCapture log;
        page.opened();
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("applying theme")), 0);
        QCOMPARE(m_data.settingsFileText(), before);
        QCOMPARE(currentId(&page, "iconsComboBox"), QStringLiteral("mine"));
        QCOMPARE(currentId(&page, "widgetStyleComboBox"), QStringLiteral("Night.qss"));
        // The test stores no BackgroundCat, so this is the entry selected by default.
        QCOMPARE(currentId(&page, "catPackComboBox"), QStringLiteral("kitteh"));
        QVERIFY(ids(child<QComboBox>(&page, "iconsComboBox")).contains(QStringLiteral("tarvoss")));
        // The built-in packs and the user's picture, in the manager's order.
        QStringList cats;
        for (CatPack* cat : themes()->getValidCatPacks())
            cats.append(cat->id());
        QVERIFY(cats.contains(QStringLiteral("tabby")));
        QCOMPARE(ids(child<QComboBox>(&page, "catPackComboBox")), cats);

        // A theme added later shows after "Reload All", not on opening the page again.
        QVERIFY(m_data.write(QStringLiteral("themes/night/Dawn.css"), "QWidget { color: #202020; }\n"));
        // The page is closed and opened again with the new file already on disk; the list must
        // still be the old one, as a rescan belongs to the button alone.
        page.closed();
        page.opened();
        QVERIFY(!ids(child<QComboBox>(&page, "widgetStyleComboBox")).contains(QStringLiteral("Dawn.css")));
        child<QPushButton>(&page, "reloadThemesButton")->click();
        QVERIFY(ids(child<QComboBox>(&page, "widgetStyleComboBox")).contains(QStringLiteral("Dawn.css")));
        // The reload rebuilds the lists, yet the selection, the log count and the settings file
        // have to come out as they were before.
        QCOMPARE(currentId(&page, "widgetStyleComboBox"), QStringLiteral("Night.qss"));
        QCOMPARE(currentId(&page, "iconsComboBox"), QStringLiteral("mine"));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("applying theme")), 0);
        QCOMPARE(m_data.settingsFileText(), before);
    }

    // The stored "CatFit" and the scaling entry it shows.
    void theCatScalingShown_data()
    {
        // The entries are 0 for fit, 1 for fill and 2 for stretch. Matching is case-sensitive and
        // entry 2 takes the remaining values tried here, so "Fit" shows 2 and not 0. Both
        // spellings, "strech" and "stretch", lead there as well.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entry");
        QTest::newRow("fit") << "fit" << 0;
        QTest::newRow("fill") << "fill" << 1;
        QTest::newRow("strech") << "strech" << 2;
        QTest::newRow("stretch") << "stretch" << 2;
        QTest::newRow("Fit, capital F") << "Fit" << 2;
    }
    void theCatScalingShown()
    {
        QFETCH(QString, stored);
        QFETCH(int, entry);
        m_data.settings()->set(QStringLiteral("CatFit"), stored);
        AppearancePage page;
        // Read without calling opened(), so the constructor must already have loaded this setting.
        QCOMPARE(child<QComboBox>(&page, "catFitComboBox")->currentIndex(), entry);
    }

    void applyWritesTheConsoleAndCatKeys()
    {
        m_data.settings()->set(QStringLiteral("TheCat"), true);
        // Text that is not a number, to reach the fallback: the size box then shows 11.
        m_data.settings()->set(QStringLiteral("ConsoleFontSize"), QStringLiteral("big"));
        AppearancePage page;
        auto* size = child<QSpinBox>(&page, "fontSizeBox");
        QCOMPARE(size->value(), 11);
        size->setValue(14);
        // Entry 2 is stored as "strech", without the first t. Changing that spelling here means
        // changing what existing settings files hold.
        child<QComboBox>(&page, "catFitComboBox")->setCurrentIndex(2);
        auto* slider = child<QSlider>(&page, "catOpacitySlider");
        slider->setValue(40);
        // The preview follows the slider at once, the setting waits for apply.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child<QPushButton>(&page, "catPreview")->graphicsEffect());
        // The slider counts in percent and the effect from 0 to 1, so 40 becomes 0.4.
        QCOMPARE(effect->opacity(), 0.4);
        QCOMPARE(m_data.settings()->get(QStringLiteral("CatOpacity")).toInt(), 100);
        QVERIFY(page.apply());
        QCOMPARE(m_data.settings()->get(QStringLiteral("CatOpacity")).toInt(), 40);
        QCOMPARE(m_data.settings()->get(QStringLiteral("CatFit")).toString(), QStringLiteral("strech"));
        QCOMPARE(m_data.settings()->get(QStringLiteral("ConsoleFontSize")).toInt(), 14);
        QCOMPARE(m_data.settings()->get(QStringLiteral("ConsoleFont")).toString(),
                 child<QFontComboBox>(&page, "consoleFont")->currentFont().family());
        QVERIFY(m_data.settings()->get(QStringLiteral("EnableCat")).toBool());
        QVERIFY(m_data.settings()->get(QStringLiteral("TheCat")).toBool());

        // Turning the cat off greys its controls at once, but the two keys change on apply. TheCat
        // was stored as true at the start, so its false at the end shows that apply clears it
        // together with EnableCat.
        child<QCheckBox>(&page, "enableCatCheckBox")->setChecked(false);
        QVERIFY(!slider->isEnabled());
        QVERIFY(!child<QComboBox>(&page, "catFitComboBox")->isEnabled());
        QVERIFY(page.apply());
        QVERIFY(!m_data.settings()->get(QStringLiteral("EnableCat")).toBool());
        QVERIFY(!m_data.settings()->get(QStringLiteral("TheCat")).toBool());
    }

    // Day and month both have to match: 30 October has the right month with the wrong day, 31
    // December the right day with the wrong month.
    void theSecondLineOnHalloween_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("line");
        QTest::newRow("31 October") << QDate(2024, 10, 31) << "[ERROR] OOoooOOOoooo! A spooky error!";
        QTest::newRow("30 October") << QDate(2024, 10, 30) << "[ERROR] A spooky error!";
        QTest::newRow("31 December") << QDate(2024, 12, 31) << "[ERROR] A spooky error!";
    }
    void theSecondLineOnHalloween()
    {
        QFETCH(QDate, today);
        QFETCH(QString, line);
        AppearancePage page;
        // The page exists by now with the real date, so setToday has to write the preview again
        // for the fixed date to show.
        page.setToday(today);
        const QStringList lines = previewLines(&page);
        QCOMPARE(lines.value(0),
                 QStringLiteral("%1 version: %2").arg(BuildConfig.launcherDisplayName, BuildConfig.printableVersionString()));
        QCOMPARE(lines.value(1), QString());
        QCOMPARE(lines.value(2), line);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into further macro arguments.
        QCOMPARE(lines.mid(3, 4), (QStringList{"[INFO] A harmless message...", "[WARN] A not so spooky warning.",
                                               "[DEBUG] A secret debugging message...", "[FATAL] A terrifying fatal error!"}));
    }

    void thePreviewTakesTheThemesLogColours()
    {
        themes()->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
        const LogLevelColors colors = themes()->getLogColors();
        // Guards the loop below, which also passes for a level without a colour; at least the
        // error colour must really be there.
        QVERIFY(colors.foreground.at(MessageLevel::Error).isValid());
        AppearancePage page;
        // The last entry finds the version line, which starts with the launcher's name and uses
        // the Launcher level.
        const QList<std::pair<QString, MessageLevel::Enum>> lines{
            {"[ERROR]", MessageLevel::Error}, {"[INFO]", MessageLevel::Info},   {"[WARN]", MessageLevel::Warning},
            {"[DEBUG]", MessageLevel::Debug}, {"[FATAL]", MessageLevel::Fatal}, {BuildConfig.launcherDisplayName, MessageLevel::Launcher}};
        for (const auto& [start, level] : lines) {
            const QTextCharFormat format = formatOfLine(&page, start);
            // A level the theme gives no colour must leave the property unset. Comparing presence
            // first also keeps at() from being called for a missing key.
            QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), colors.foreground.contains(level));
            if (colors.foreground.contains(level))
                QCOMPARE(format.foreground().color(), colors.foreground.at(level));
            QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), colors.background.contains(level));
            // Every line must carry the size from the spin box, so colouring a line may not drop
            // its font.
            QCOMPARE(format.font().pointSize(), child<QSpinBox>(&page, "fontSizeBox")->value());
        }
        QCOMPARE(formatOfLine(&page, QStringLiteral("[FATAL]")).background().color(), QColor(Qt::black));
    }

    // Under each built-in widget theme, every icon theme's entry shows its picture on the list: black lines
    // under Dark and white ones under the light themes on a tile of the other tone.
    void everyIconThemeShowsInTheList_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("glass") << "vitrel_quor";
        QTest::newRow("dark") << "dark";
        QTest::newRow("bright") << "bright";
    }
    void everyIconThemeShowsInTheList()
    {
        QFETCH(QString, theme);
        AppearancePage page;
        page.show();
        page.opened();
        // The theme is picked before the background is read, because the list's Base colour
        // depends on it.
        pick(&page, "widgetStyleComboBox", theme);
        auto* icons = child<QComboBox>(&page, "iconsComboBox");
        const QColor background = icons->palette().color(QPalette::Base);
        for (int entry = 0; entry < icons->count(); ++entry) {
            // An opaque image filled with the list's background: where the icon is transparent the
            // pixel keeps that colour and adds nothing to the count.
            QImage picture(32, 32, QImage::Format_RGB32);
            picture.fill(background);
            QPainter painter(&picture);
            icons->itemIcon(entry).paint(&painter, picture.rect());
            painter.end();
            int readable = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    readable += Rainbow::contrastRatio(picture.pixelColor(x, y), background) >= 3.0 ? 1 : 0;
            // Of the 32 x 32 = 1024 pixels at least 40 need a contrast of 3 or more against the
            // background. The id is the failure message, so the icon theme at fault can be told
            // from the log.
            QVERIFY2(readable >= 40, qPrintable(icons->itemData(entry).toString()));
        }
    }

    // Switched while the page is open, the console preview takes the new theme's background.
    void theConsolePreviewFollowsALiveSwitch()
    {
        // Starts from another theme, so that picking dark is a real change and sends the signal.
        themes()->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
        AppearancePage page;
        page.resize(700, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.opened();
        pick(&page, "widgetStyleComboBox", QStringLiteral("dark"));
        // Lets the events queued by the switch run before the picture is taken.
        QApplication::processEvents();
        auto* preview = child<QTextEdit>(&page, "consolePreview");
        const QImage picture = preview->viewport()->grab().toImage();
        // Samples 4 pixels in from the bottom right corner, to hit the background instead of the
        // text.
        QCOMPARE(picture.pixelColor(picture.width() - 4, picture.height() - 4), QColor(0x222222));
    }

    // The constructor's true selects the wizard's form, and loadThemeSettings() is called directly
    // because no page is there to open it.
    void theWizardsFormHoldsTheThemesOnly()
    {
        AppearanceWidget widget(true);
        widget.loadThemeSettings();
        // isHidden() tells whether a widget was hidden explicitly, so it works although the form
        // is never shown. isVisible() would be false for all of them.
        for (const char* name : {"catPackLabel", "catPackComboBox", "catPackFolder", "settingsBox", "consolePreview", "catPreview"})
            QVERIFY2(child<QWidget>(&widget, name)->isHidden(), name);
        for (const char* name : {"widgetStyleComboBox", "iconsComboBox", "reloadThemesButton", "icon1", "icon10"})
            QVERIFY2(!child<QWidget>(&widget, name)->isHidden(), name);
        // The cat chooser is not merely hidden but left unfilled.
        QCOMPARE(child<QComboBox>(&widget, "catPackComboBox")->count(), 0);
        QVERIFY(child<QComboBox>(&widget, "iconsComboBox")->count() >= 2);
        QVERIFY(child<QComboBox>(&widget, "widgetStyleComboBox")->count() >= 3);
    }

    void theFolderButtonsOpenTheThemeFolders()
    {
        // Must exist before the clicks, so that it receives the file links. It keeps them in
        // order, which is why the expected list follows the order of the buttons.
        UrlSpy links({QStringLiteral("file")});
        AppearancePage page;
        for (const char* button : {"widgetStyleFolder", "iconsFolder", "catPackFolder"})
            child<QPushButton>(&page, button)->click();
        const QList<QUrl> expected{QUrl::fromLocalFile(m_data.path(QStringLiteral("themes"))),
                                   QUrl::fromLocalFile(m_data.path(QStringLiteral("iconthemes"))),
                                   QUrl::fromLocalFile(m_data.path(QStringLiteral("catpacks")))};
        QCOMPARE(links.opened, expected);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("vitrel_quor") << "vitrel_quor";
        QTest::newRow("Night.qss") << "Night.qss";
    }
    // Compares nothing; it saves one picture of the page per theme. The fixed date keeps the
    // preview text the same on whatever day it runs.
    void pictures()
    {
        QFETCH(QString, theme);
        AppearancePage page;
        page.setToday(QDate(2024, 10, 31));
        page.opened();
        pick(&page, "widgetStyleComboBox", theme);
        pick(&page, "catPackComboBox", QStringLiteral("tabby"));
        // Cuts the id at the first dot for the file name: "Night.qss" gives "Night", and
        // "vitrel_quor" stays whole.
        TestSupport::grabToPng(&page, QStringLiteral("AppearancePage-") + theme.section(u'.', 0, 0), QSize(640, 620));
    }
};

// Written out instead of QTEST_MAIN, which would create a plain QApplication; the tests need the
// launcher's own Application for its settings and theme manager.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    AppearanceWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AppearanceWidgetTest.moc"
