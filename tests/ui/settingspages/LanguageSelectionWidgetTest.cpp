/*
 * Clicks through the language list, in LanguagePage and in a LanguageSelectionWidget on its own,
 * and reads the result back from the translations model, the default QLocale and the settings.
 * Before each test a prepared data folder gets one German PO file and is restarted, so that row 0
 * is en_US and row 1 is de_DE. A click switches the language at once but leaves the "Language"
 * setting alone until apply() writes it, while the check box writes its own setting with each
 * toggle. The list also follows that setting when it is changed from elsewhere.
 */
#include "ui/settingspages/LanguageSelectionWidget.h"

#include "../../tasks/LogCapture.h"
#include "SettingsPagesSupport.h"
#include "UrlSpy.h"
#include "services/TranslationsModel.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/PageContainer.h"
#include "ui/settingspages/LanguagePage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

using SettingsPages::child;

namespace {

// This must equal the check box's source text, as it is also the msgid in the PO file; otherwise
// the translation would not be found and no switch would be seen.
const QString checkBoxText = QStringLiteral("Use system regional standards");
const QString translatedCheckBoxText = QStringLiteral("Regionale Standards des Systems verwenden");

// A translator's PO file that translates the widget's check box only, beside an index without languages.
bool addGerman(SettingsPages::AppData& data)
{
    const QString folder = data.path(QStringLiteral("translations"));
    QFile index(QDir(folder).filePath(QStringLiteral("index_v2.json")));
    QFile po(QDir(folder).filePath(QStringLiteral("de_DE.po")));
    // The entry with the empty msgid is the PO header. The context has to be the class name under
    // which the widget looks up its texts.
    const QByteArray poText = "msgid \"\"\nmsgstr \"\"\n\nmsgctxt \"LanguageSelectionWidget\"\nmsgid \"" + checkBoxText.toUtf8() +
                              "\"\nmsgstr \"" + translatedCheckBoxText.toUtf8() + "\"\n";
    // The chain stops at the first failure and returns false. The folder has to exist before the
    // files are opened, and both files are closed, which writes out their buffers, before
    // restart() reads them.
    return QDir().mkpath(folder) && index.open(QIODevice::WriteOnly) &&
           index.write(R"({"file_type": "TVS-TRANSLATION-INDEX", "version": 2, "languages": {}})") > 0 && po.open(QIODevice::WriteOnly) &&
           po.write(poText) == poText.size() && (index.close(), po.close(), data.restart());
}

TranslationsModel* translations()
{
    return launcherApplication()->translations();
}

QTreeView* view(QWidget* widget)
{
    return child<QTreeView>(widget, "languageView");
}

// The widget must be shown and sized first, as the row's rectangle comes from the laid out view.
// It is in viewport coordinates, so the click goes to the viewport and not to the view.
void click(QWidget* widget, int row)
{
    QTreeView* languages = view(widget);
    const QRect rect = languages->visualRect(languages->model()->index(row, 0));
    QTest::mouseClick(languages->viewport(), Qt::LeftButton, {}, rect.center());
}

// The model keeps the language key, such as "de_DE", under Qt::UserRole, apart from the displayed
// name.
QString currentKey(QWidget* widget)
{
    return view(widget)->currentIndex().data(Qt::UserRole).toString();
}

}  // namespace

class LanguageSelectionWidgetTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_data.prepare());
        QVERIFY(addGerman(m_data));
        // The default locale belongs to the whole process and a click on German changes it, so it
        // is set back before each test.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void buildingWritesAndSwitchesNothing()
    {
        // Prepares the data a second time, now with stored settings, so the German file has to be
        // added again.
        QVERIFY(m_data.prepare("[General]\nLanguage=en_US\nUseSystemLocale=true\n"));
        QVERIFY(addGerman(m_data));
        // Taken after the restart, so that only what building the page writes would make a
        // difference.
        const QByteArray before = m_data.settingsFileText();
        LanguagePage page;
        QCOMPARE(page.objectName(), QStringLiteral("languagePage"));
        QCOMPARE(page.helpPage(), QStringLiteral("Language-settings"));
        QVERIFY(child<QCheckBox>(&page, "formatCheckbox")->isChecked());
        QCOMPARE(child<QCheckBox>(&page, "formatCheckbox")->text(), checkBoxText);
        QCOMPARE(currentKey(&page), QStringLiteral("en_US"));
        QCOMPARE(view(&page)->model()->columnCount(), 2);
        // Lets work that was put off to the event loop run before the file is compared.
        QApplication::processEvents();
        QCOMPARE(m_data.settingsFileText(), before);
        QCOMPARE(translations()->selectedLanguage(), QStringLiteral("en_US"));
    }

    // Clicking a row switches the whole interface; "Language" waits for the page's apply.
    void aClickSwitchesAtOnceAndApplyWritesTheKey()
    {
        m_data.settings()->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        GenericPageProvider provider(QStringLiteral("Settings"));
        provider.addPage<LanguagePage>();
        PageContainer container(&provider);
        container.resize(700, 500);
        container.show();
        auto* page = dynamic_cast<LanguagePage*>(container.getPage(QStringLiteral("language-settings")));
        click(page, 1);
        QCOMPARE(translations()->selectedLanguage(), QStringLiteral("de_DE"));
        // The model switches within the click, but the widget may get its new texts only through
        // the event loop, so this is waited for.
        QTRY_COMPARE(child<QCheckBox>(page, "formatCheckbox")->text(), translatedCheckBoxText);
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        QCOMPARE(m_data.settings()->get(QStringLiteral("Language")).toString(), QStringLiteral("en_US"));

        QVERIFY(page->apply());
        QCOMPARE(m_data.settings()->get(QStringLiteral("Language")).toString(), QStringLiteral("de_DE"));

        // Going back must bring the source text again, which shows that the German translation no
        // longer applies.
        click(page, 0);
        QTRY_COMPARE(child<QCheckBox>(page, "formatCheckbox")->text(), checkBoxText);
    }

    void clickingTheCurrentRowDoesNothing()
    {
        LanguagePage page;
        page.resize(600, 400);
        page.show();
        LogCapture log;
        // Row 0 is en_US, which is already selected, so the click must neither change the language
        // nor log a warning.
        click(&page, 0);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Cannot update")), 0);
        QCOMPARE(translations()->selectedLanguage(), QStringLiteral("en_US"));
    }

    void theRegionalStandardsFollowEachToggle()
    {
        LanguagePage page;
        page.resize(600, 400);
        page.show();
        // German is chosen first so that unticking the box can be seen to return to the selected
        // language and not simply to the en_US set by init().
        click(&page, 1);
        auto* box = child<QCheckBox>(&page, "formatCheckbox");
        box->click();
        // The setting is in the file right after the click, without apply().
        QVERIFY(m_data.settingsFileText().contains("UseSystemLocale=true"));
        QCOMPARE(QLocale(), QLocale::system());
        box->click();
        QVERIFY(m_data.settingsFileText().contains("UseSystemLocale=false"));
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
    }

    // The wizard's widget chose a language and wrote it: the page's list follows.
    void aLanguageChosenElsewhereMovesTheRow()
    {
        LanguagePage page;
        LanguageSelectionWidget elsewhere;
        elsewhere.resize(600, 400);
        elsewhere.show();
        click(&elsewhere, 1);
        // The click in the other widget switched the language but wrote no setting, so the page's
        // row stays until "Language" changes.
        QCOMPARE(currentKey(&page), QStringLiteral("en_US"));
        m_data.settings()->set(QStringLiteral("Language"), elsewhere.getSelectedLanguageKey());
        QCOMPARE(currentKey(&page), QStringLiteral("de_DE"));
    }

    void theHelpLinkOpensTheTranslationPlatform()
    {
        UrlSpy links({QStringLiteral("https"), QStringLiteral("http")});
        LanguagePage page;
        page.resize(900, 400);
        page.show();
        // The click position is worked out from the label's geometry, which is final only once the
        // window is laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* label = child<QLabel>(&page, "helpUsLabel");
        // The link is the lower of the label's two lines, which sit in its middle.
        const QFontMetrics metrics(label->font());
        // One letter in from the left lands inside the link's text. Half a line below the middle
        // is the centre of the lower line: with a line spacing of 16, that line spans 0 to 16
        // below the middle and the click goes to 8.
        const QPoint link(label->contentsRect().left() + metrics.horizontalAdvance(QLatin1Char('H')),
                          label->contentsRect().center().y() + metrics.lineSpacing() / 2);
        QTest::mouseClick(label, Qt::LeftButton, {}, link);
        QCOMPARE(links.opened, QList<QUrl>{QUrl(BuildConfig.translationsUrl)});
    }

    void page()
    {
        LanguagePage page;
        // Only saves a picture of the page; nothing is compared with it.
        TestSupport::grabToPng(&page, QStringLiteral("LanguagePage"), QSize(600, 400));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    LanguageSelectionWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LanguageSelectionWidgetTest.moc"
