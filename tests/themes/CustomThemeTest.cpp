// Widget themes read from the data folder: manifests with their colours, log colours and style sheets, loose
// style sheets, and what each falls back to when its files are missing or broken.

#include "themes/CustomTheme.h"
#include "themes/DarkTheme.h"

#include "FileFixtures.h"
#include "utils/Rainbow.h"

#include "../tasks/LogCapture.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes theme files into a temporary folder, builds a CustomTheme from them on top of the dark
// theme, and compares its palette, log colours, style sheet and warnings with what the files say
// or with the dark theme's own values. Paths are relative, so initTestCase() must first make the
// temporary folder the current one. Reading happens while the theme is constructed, which is why a
// LogCapture is created before the theme whose messages it counts.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Sets one palette colour and one log level, so the tests can tell values from the manifest apart
// from those filled in by the base theme.
const QByteArray oceanManifest = json({{"name", "Ocean"},
                                       {"widgets", "Fusion"},
                                       {"colors", QJsonObject{{"Window", "#102030"}, {"fadeColor", "#000000"}, {"fadeAmount", 0.25}}},
                                       {"logColors", QJsonObject{{"Error", "#ff00ff"}, {"ErrorHighlight", "#000011"}}}});

}  // namespace

class CustomThemeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Handed by pointer to the themes as their base and also used for the expected values. As a
    // member it outlives them, since they are locals of the test functions.
    DarkTheme m_dark;

    // The manifest theme of the folder themes/<id>, its files written first.
    std::unique_ptr<CustomTheme> manifestTheme(const QString& id,
                                               const QByteArray& manifest,
                                               const QByteArray& styleSheet = {},
                                               const QString& styleSheetName = QStringLiteral("themeStyle.css"))
    {
        const QString folder = QStringLiteral("themes/") + id;
        // Clears what an earlier theme of the same id left behind; the rows of brokenManifests()
        // all use the id "broken".
        QDir(folder).removeRecursively();
        TestSupport::writeFile(folder + QStringLiteral("/theme.json"), manifest);
        // The default argument is a null array, which means no sheet is written. An empty but
        // non-null one would still create the file.
        if (!styleSheet.isNull())
            TestSupport::writeFile(folder + QLatin1Char('/') + styleSheetName, styleSheet);
        QFileInfo file(folder + QStringLiteral("/theme.json"));
        // The last argument picks the kind of theme: true for a manifest, false for a loose style
        // sheet.
        return std::make_unique<CustomTheme>(&m_dark, file, true);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_data.path())); }

    void manifestWithColoursLogColoursAndSheet()
    {
        const auto ocean = manifestTheme(QStringLiteral("ocean"), oceanManifest, "QLabel { color: #abcdef; }");
        QCOMPARE(ocean->id(), QStringLiteral("ocean"));
        QCOMPARE(ocean->name(), QStringLiteral("Ocean"));
        QCOMPARE(ocean->qtTheme(), QStringLiteral("Fusion"));
        QVERIFY(ocean->hasStyleSheet());
        QCOMPARE(ocean->fadeAmount(), 0.25);
        QCOMPARE(ocean->fadeColor(), QColor(Qt::black));

        ocean->apply(false);
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window), QColor(0x102030));
        // The disabled colour lies a quarter of the way from the window colour to the black fade
        // colour, so the red channel goes from 16 to about 12.
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Window), Rainbow::mix(QColor(0x102030), QColor(Qt::black), 0.25));
        // Text and Highlight are not in the manifest, so they come from the dark base. They are
        // still faded with the manifest's own amount and colour, as the disabled Text below shows.
        QCOMPARE(palette.color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(palette.color(QPalette::Highlight), QColor(0x96db59));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), Rainbow::mix(QColor(Qt::white), QColor(Qt::black), 0.25));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: #abcdef; }"));

        const LogLevelColors colors = ocean->logColorScheme();
        // "Error" goes to the foreground map and "ErrorHighlight" to the background map under the
        // same level. Once the manifest has log colours, levels it leaves out are not filled with
        // defaults.
        QCOMPARE(colors.foreground, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Error, QColor(0xff00ff)}}));
        QCOMPARE(colors.background, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Error, QColor(0x000011)}}));
        QCOMPARE(ocean->searchPaths(), QStringList{QStringLiteral("themes/ocean/resources")});
        // The test never makes this folder, and manifestTheme() has just cleared its parent, so
        // the theme itself must have created it.
        QVERIFY(QFileInfo(QStringLiteral("themes/ocean/resources")).isDir());
        QCOMPARE(QDir::searchPaths(QStringLiteral("theme")), QStringList{QStringLiteral("themes/ocean/resources")});
    }

    void manifestWithoutColoursFadesByHalf()
    {
        const auto plain = manifestTheme(QStringLiteral("plain"), json({{"name", "Plain"}, {"widgets", "Fusion"}}));
        QCOMPARE(plain->fadeAmount(), 0.5);
        QVERIFY(!plain->fadeColor().isValid());
        // Without "colors" the base palette is passed through fadeInactive() with an amount of 0.5
        // and an invalid fade colour. The default log colours are then worked out from that faded
        // palette.
        const QPalette expected = ITheme::fadeInactive(m_dark.colorScheme(), 0.5, QColor());
        QCOMPARE(plain->colorScheme(), expected);
        const LogLevelColors colors = plain->logColorScheme();
        const LogLevelColors defaults = ITheme::defaultLogColors(expected);
        QCOMPARE(colors.foreground, defaults.foreground);
        QCOMPARE(colors.background, defaults.background);
        QVERIFY(plain->appStyleSheet().isEmpty());
        // True although the sheet's text is empty, so hasStyleSheet() does not tell whether there
        // is any styling to apply.
        QVERIFY(plain->hasStyleSheet());
        QCOMPARE(plain->searchPaths(), QStringList{QStringLiteral("themes/plain/resources")});
    }

    void coloursThatAreMissingOrUnknownKeepTheBase()
    {
        LogCapture log;
        // One valid colour, one unknown name, one empty string and one unknown fade colour; the
        // remaining roles are left out.
        const auto theme = manifestTheme(
            QStringLiteral("partial"),
            json({{"name", "P"},
                  {"widgets", "Fusion"},
                  {"colors", QJsonObject{{"Window", "#123456"}, {"Text", "notacolour"}, {"Base", ""}, {"fadeColor", "alsonot"}}}}));
        QCOMPARE(theme->colorScheme().color(QPalette::Window), QColor(0x123456));
        QCOMPARE(theme->colorScheme().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(theme->colorScheme().color(QPalette::Base), QColor(0x222222));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Color value \"notacolour\" for \"Text\" was not recognized.")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Color value \"alsonot\" for \"fadeColor\" was not recognized.")), 1);
        // The search text is only the end of the message, so this counts the note for whichever
        // colour it names. "Text" gets both the warning above and this note, because an
        // unrecognised value is then treated as an absent one.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("was not present.")), 12);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("[Theme] Color value for \"Text\" was not present.")), 1);
        QVERIFY(!theme->fadeColor().isValid());
        QCOMPARE(theme->fadeAmount(), 0.5);
    }

    void messageLevelsAndHighlightsFillTheirMaps()
    {
        const auto theme = manifestTheme(
            QStringLiteral("levels"),
            json({{"name", "L"},
                  {"widgets", "Fusion"},
                  {"logColors",
                   QJsonObject{
                       {"Message", "#010101"}, {"MessageHighlight", "#020202"}, {"Fatal", "#030303"}, {"LauncherHighlight", "#040404"}}}}));
        // A level may appear in one map alone: Fatal has no highlight and is missing from the
        // background, while Launcher has only a highlight and is missing from the foreground.
        const LogLevelColors colors = theme->logColorScheme();
        QCOMPARE(colors.foreground, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Message, QColor(0x010101)},
                                                                          {MessageLevel::Fatal, QColor(0x030303)}}));
        QCOMPARE(colors.background, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Message, QColor(0x020202)},
                                                                          {MessageLevel::Launcher, QColor(0x040404)}}));
    }

    // Broken manifests still give a theme under the folder's name, with what was read before the fault and
    // the base theme's sheet and default log colours after it.
    void brokenManifests_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("faded");
        // The text breaks off after the key, so parsing fails before a name can be read and the
        // name stays empty.
        QTest::newRow("not JSON") << QByteArray("{\"name\": ") << "Theme JSON file: Error parsing JSON at: "
                                  << "" << false;
        // The length is given because the data holds zero bytes; without it the array would end at
        // the first of them, after five bytes.
        QTest::newRow("binary JSON") << QByteArray("qbjs\x01\x00\x00\x00", 8) << "Theme JSON file: Invalid JSON. Binary JSON unsupported"
                                     << "" << false;
        QTest::newRow("array") << QByteArray("[1, 2]") << "Theme JSON file is not an object"
                               << "" << false;
        // The name is read before the widget theme, so "N" survives the error. In the next row the
        // name itself is at fault and stays empty.
        QTest::newRow("no widgets") << json({{"name", "N"}}) << "Qt widget theme is missing from its parent object"
                                    << "N" << false;
        QTest::newRow("numeric name") << json({{"name", 3}, {"widgets", "Fusion"}}) << "Theme name is not a string"
                                      << "" << false;
        QTest::newRow("colors array") << json({{"name", "C"}, {"widgets", "Fusion"}, {"colors", QJsonArray{"#fff"}}})
                                      << "'colors' is not an object"
                                      << "C" << false;
        QTest::newRow("logColors string") << json({{"name", "S"}, {"widgets", "Fusion"}, {"logColors", "red"}})
                                          << "'logColors' is not an object"
                                          << "S" << false;
    }
    void brokenManifests()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, error);
        QFETCH(QString, name);
        LogCapture log;
        const auto theme = manifestTheme(QStringLiteral("broken"), manifest);
        // The rows give only the start of the error text, so the opening quote is matched here and
        // the closing one is not.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("[Theme] Couldn't read theme json: \"") + error), 1);
        QCOMPARE(theme->id(), QStringLiteral("broken"));
        QCOMPARE(theme->name(), name);
        // The base palette unchanged, without the extra fade that a complete manifest without
        // colours receives.
        QCOMPARE(theme->colorScheme(), m_dark.colorScheme());
        QCOMPARE(theme->logColorScheme().foreground, ITheme::defaultLogColors(m_dark.colorScheme()).foreground);
        QCOMPARE(theme->appStyleSheet(), m_dark.appStyleSheet());
    }

    void aSheetNamedByTheManifestLoadsAfterAFailedRead()
    {
        // The number in "logColors" makes the read fail, but the sheet's file name has already
        // been taken from the manifest, so look.qss is loaded rather than themeStyle.css.
        const auto theme = manifestTheme(QStringLiteral("named"),
                                         json({{"name", "S"}, {"widgets", "Fusion"}, {"qssFilePath", "look.qss"}, {"logColors", 7}}),
                                         "QLabel { color: blue; }", QStringLiteral("look.qss"));
        QCOMPARE(theme->appStyleSheet(), QStringLiteral("QLabel { color: blue; }"));
        // Falls back to the default log colours, which cover five levels.
        QCOMPARE(theme->logColorScheme().foreground.size(), std::size_t(5));
    }

    void aManifestThatIsAFolder()
    {
        // Puts a folder where the manifest should be, which manifestTheme() cannot do because it
        // writes a file there. The theme reports the manifest as not existing and still takes its
        // id from the parent folder.
        QVERIFY(QDir().mkpath(QStringLiteral("themes/folder/theme.json")));
        QFileInfo file(QStringLiteral("themes/folder/theme.json"));
        LogCapture log;
        const CustomTheme theme(&m_dark, file, true);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Couldn't read theme json: \"Theme json file does not exist\"")), 1);
        QCOMPARE(theme.id(), QStringLiteral("folder"));
    }

    void styleSheetThemes()
    {
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/extra/Night.blue.qss"), "QWidget { background: navy; }"));
        QFileInfo night(QStringLiteral("themes/extra/Night.blue.qss"));
        const CustomTheme theme(&m_dark, night, false);
        QCOMPARE(theme.id(), QStringLiteral("Night.blue.qss"));
        // The id keeps the full file name, but the name stops at the first dot, giving "Night" and
        // not "Night.blue".
        QCOMPARE(theme.name(), QStringLiteral("Night"));
        QCOMPARE(theme.appStyleSheet(), QStringLiteral("QWidget { background: navy; }"));
        QVERIFY(theme.qtTheme().isEmpty());
        QCOMPARE(theme.colorScheme(), m_dark.colorScheme());
        // A loose sheet leaves the log colours empty, unlike a manifest theme, which falls back to
        // the defaults.
        QVERIFY(theme.logColorScheme().foreground.empty());
        QCOMPARE(theme.fadeAmount(), 0.5);
        QVERIFY(theme.searchPaths().isEmpty());
    }

    void unreadableSheetsGiveTheBaseSheet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("warning");
        // The bytes 0xff and 0xfe cannot occur in UTF-8, so the file opens but its text cannot be
        // decoded.
        QTest::newRow("not UTF-8") << QByteArray("QLabel { color: \xff\xfe; }") << true << "Couldn't load qss: Invalid UTF-8 from";
        QTest::newRow("no permission") << QByteArray("QLabel {}") << false << "Couldn't load qss: \"Unable to open";
    }
    void unreadableSheetsGiveTheBaseSheet()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, warning);
        const QString path = QStringLiteral("themes/odd/odd.qss");
        // The previous row used the same path, so its file goes first and this row starts with
        // fresh content and permissions.
        QFile::remove(path);
        QVERIFY(TestSupport::writeFile(path, content));
        if (!readable)
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        QFileInfo file(path);
        LogCapture log;
        const CustomTheme theme(&m_dark, file, false);
        // Restored before the checks, because a failing check or a skip returns from the function
        // at once.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!readable && QFile(path).open(QIODevice::ReadOnly) && geteuid() == 0)
            QSKIP("running as root, which reads any file");
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
        QCOMPARE(theme.appStyleSheet(), m_dark.appStyleSheet());
    }
};

QTEST_MAIN(CustomThemeTest)
#include "CustomThemeTest.moc"
