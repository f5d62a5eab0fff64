/*
 * Drives a resource-pack page through its widgets and checks what the form shows, which tasks the
 * dialog holds and what the local server was asked. One application and one Fabric instance serve
 * the whole run, while init() builds a fresh dialog before a test and cleanup() removes it. A test
 * usually puts projects into the page's model with show(), acts by key, mouse or slot, and reads
 * the result. Settings and the model's switches have to be in place before show(), because making
 * a row current fills the version box at once.
 */
#include "ui/download/ResourcePage.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "DownloadServices.h"
#include "ModalAnswers.h"
#include "TestResourcePage.h"
#include "UrlSpy.h"
#include "settings/SettingsObject.h"
#include "ui/framework/PageContainer.h"

using ResourceDownload::ResourceDownloadDialog;
using Type = ModPlatform::IndexedVersionType;
using Reply = TestHttpServer::Reply;
namespace D = DownloadDialogs;

namespace {

// Labels in box order, so one comparison covers the marks, the order and the number of entries.
QStringList itemTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Every link target of the text, in order.
QStringList anchors(const QTextDocument* document)
{
    QStringList hrefs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            // Qt splits a link into several fragments where its text format changes, so a target
            // already seen is skipped and keeps its first place.
            if (!href.isEmpty() && !hrefs.contains(href))
                hrefs.append(href);
        }
    }
    return hrefs;
}

}  // namespace

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around a
// plain test and around a single data row alike.
class ResourcePageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    DownloadServices m_services;
    // Declared after the services and the temporary folder, so it is destroyed before the
    // directory that holds its files.
    std::unique_ptr<MinecraftInstance> m_instance;
    std::unique_ptr<QWidget> m_parent;
    // Turns null when the dialog is destroyed by other means, and the delete in cleanup() then
    // does nothing.
    QPointer<ResourceDownloadDialog> m_dialog;

    // Page 0 is the Modrinth page, because packDialog() appends that one first.
    TestResourcePage* page() const { return D::page(m_dialog, 0); }
    Ui_ResourcePage* form() const { return page()->form(); }
    // The project in a row of the page, made current.
    ModPlatform::IndexedPack::Ptr show(const ModPlatform::IndexedPack& pack)
    {
        page()->testModel()->addRows({pack});
        // The new row is the last one, so a second call leaves the first project at row 0.
        const int row = page()->testModel()->rowCount() - 1;
        const QModelIndex index = page()->testModel()->index(row, 0);
        form()->packView->setCurrentIndex(index);
        // The pointer is shared with the model: a test that edits the returned pack edits the row
        // itself, without the page being told.
        return index.data(Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    }
    static QList<ModPlatform::IndexedVersion> betaReleaseRelease()
    {
        // The beta comes first and two releases follow, so a preselected release must give index
        // 1, which differs from a plain first entry (0) and from a last match (2).
        return {D::version("p-1", "1.0-beta", Type::Beta), D::version("p-2", "1.0", Type::Release),
                D::version("p-3", "0.9", Type::Release)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to precede the instance, which takes the global settings from the application.
        QVERIFY(D::startApplication(m_data.path()));
        m_instance = D::fabricInstance(m_data.filePath(QStringLiteral("instances/fabric")));
        QVERIFY(m_instance);
    }
    void init()
    {
        QVERIFY(m_services.reset());
        // Modrinth searches get a page without hits, so the rows come from the test itself.
        m_services.server().serve("/v2/search", Reply::ok("{\"hits\":[],\"offset\":0,\"limit\":25,\"total_hits\":0}"));
        // The settings outlive a test, so the value preselection() leaves behind is cleared here.
        launcherApplication()->settings()->set(QStringLiteral("ModUpdateReleaseTypes"), QStringLiteral("[]"));
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(600, 900);
        m_dialog = D::packDialog(m_parent.get(), m_instance.get(), m_instance->resourcePackList());
        m_dialog->show();
        // Focus, key presses and the row rectangles used below depend on a window that is laid out
        // and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }
    void cleanup()
    {
        delete m_dialog;
        m_parent.reset();
    }

    // Typing searches 350 ms after the last edit, once; text set by the program does not; a sorting at once.
    void searchesAfterTheLastEdit()
    {
        // Zero at the start because packDialog() suppresses the initial search.
        QCOMPARE(page()->searches, 0);
        QElapsedTimer sinceLast;
        for (const char* key : {"a", "b", "c"}) {
            QTest::keyClicks(form()->searchEdit, QLatin1String(key));
            // Restarted per key, so the clock measures from the last one. With keys at about 0,
            // 100 and 200 ms the search is due near 550 ms; a delay counted from the first key
            // would fire near 350 ms, and the clock would show only about 150.
            sinceLast.start();
            QTest::qWait(100);
            QCOMPARE(page()->searches, 0);
        }
        QTRY_COMPARE(page()->searches, 1);
        // The clock starts after the key was handled, so slightly less than 350 ms can show even
        // when the delay was kept in full.
        QVERIFY(sinceLast.elapsed() >= 340);
        QTRY_COMPARE(m_services.server().hits("/v2/search"), 1);
        QCOMPARE(m_services.server().received("/v2/search").value(0).url.query(QUrl::FullyDecoded).contains("query=abc"), true);

        page()->setSearchTerm(QStringLiteral("other"));
        // Longer than the 350 ms delay, so a search started by setSearchTerm() would have been
        // counted by now.
        QTest::qWait(450);
        QCOMPARE(page()->searches, 1);

        // A second entry is needed: choosing the index that is already current sends no change
        // signal.
        QVERIFY(form()->sortByBox->count() > 1);
        form()->sortByBox->setCurrentIndex(1);
        QCOMPARE(page()->searches, 2);
    }

    void textsOfTheKind()
    {
        // The wording comes from TestResourcePage::descriptor(), the plural here and the singular
        // on the button.
        QCOMPARE(form()->searchEdit->placeholderText(), "Search for resource packs...");
        show(D::project("p", "Pack", betaReleaseRelease()));
        QCOMPARE(form()->resourceSelectionButton->text(), "Select resource pack for download");
        QVERIFY(form()->resourceSelectionButton->isEnabled());
        form()->resourceSelectionButton->click();
        QCOMPARE(form()->resourceSelectionButton->text(), "Deselect resource pack for download");
        QCOMPARE(m_dialog->getTasks().size(), 1);
        form()->resourceSelectionButton->click();
        QCOMPARE(m_dialog->getTasks().size(), 0);
        // isHidden() asks about the widget itself, whereas a test of visibility would also pass if
        // just an ancestor were hidden.
        QVERIFY(form()->filterWidget->isHidden());
    }

    void versionMarks()
    {
        // Matches the file id of the first version below, which earns it the installed mark.
        page()->testModel()->installedFileId = QStringLiteral("p-1");
        show(D::project("p", "Pack", {D::version("p-1", "1.4.2", Type::Beta), D::version("p-2", "1.4.1", Type::Unknown)}));
        form()->resourceSelectionButton->click();
        // The marks come in a fixed order: type, installed, selected. An Unknown type gets no mark
        // of its own.
        QCOMPARE(itemTexts(form()->versionSelectionBox), (QStringList{"1.4.2 [Beta] [installed] [selected]", "1.4.1"}));
        // Another version of a selected project replaces the choice.
        form()->versionSelectionBox->setCurrentIndex(1);
        // Still one task: the new version takes the place of the old one instead of joining it.
        QCOMPARE(m_dialog->getTasks().size(), 1);
        QCOMPARE(m_dialog->getTasks().first()->getVersion().version, "1.4.1");
        QCOMPARE(itemTexts(form()->versionSelectionBox), (QStringList{"1.4.2 [Beta] [installed]", "1.4.1 [selected]"}));
    }

    void preselection_data()
    {
        // The setting is a JSON array kept as text. A release name matches in either case, while
        // an empty array, text that is no array and Unknown alone all fall back to the first
        // entry.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("current");
        QTest::newRow("Release") << "[\"Release\"]" << 1;
        QTest::newRow("lower case") << "[\"release\"]" << 1;
        QTest::newRow("Beta") << "[\"Beta\"]" << 0;
        QTest::newRow("empty") << "[]" << 0;
        QTest::newRow("no array") << "Release" << 0;
        QTest::newRow("Unknown only") << "[\"Unknown\"]" << 0;
    }
    void preselection()
    {
        QFETCH(QString, setting);
        QFETCH(int, current);
        launcherApplication()->settings()->set(QStringLiteral("ModUpdateReleaseTypes"), setting);
        show(D::project("p", "Pack", betaReleaseRelease()));
        QCOMPARE(form()->versionSelectionBox->currentIndex(), current);
        // The page keeps its own index beside the box, and the two have to agree.
        QCOMPARE(page()->selectedVersionIndex(), current);
    }

    // No version passes: the box says so, the button is off, and a toggle warns in a box that goes when closed.
    void noValidVersion()
    {
        // The project does have three versions, so it is the filter and not an empty list that
        // leads to the invalid state.
        page()->testModel()->rejectVersions = true;
        show(D::project("p", "<b>Blocked</b>", betaReleaseRelease()));
        QCOMPARE(itemTexts(form()->versionSelectionBox), QStringList{"No valid version found."});
        QCOMPARE(form()->resourceSelectionButton->text(), "Cannot select invalid version :(");
        QVERIFY(!form()->resourceSelectionButton->isEnabled());

        // The button is disabled, so the toggle goes through the list's Return key.
        QTest::keyClick(form()->packView, Qt::Key_Return);
        QPointer<QMessageBox> box = ModalAnswers::shownBox(QStringLiteral("No versions available"));
        QVERIFY(box);
        QCOMPARE(box->text(), "No versions for '<b>Blocked</b>' are available.\nThe author likely blocked third-party launchers.");
        // Plain text keeps the tags of the project's name as characters, which the text above
        // relies on.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
        // The pointer turns null on destruction, not on hiding, and the retry leaves time for a
        // deferred delete.
        QTRY_VERIFY(!box);
        QVERIFY(m_dialog->getTasks().isEmpty());
    }

    // An index left from a longer list names no version: the button shows the invalid state and does nothing.
    void selectedIndexOutsideTheList()
    {
        const auto pack = show(D::project("p", "Pack", betaReleaseRelease()));
        form()->versionSelectionBox->setCurrentIndex(2);
        QCOMPARE(page()->selectedVersionIndex(), 2);
        // Two versions remain, with indexes 0 and 1, while the page still holds 2.
        pack->versions.removeLast();
        page()->updateSelectionButton();
        QCOMPARE(form()->resourceSelectionButton->text(), "Cannot select invalid version :(");
        QVERIFY(!form()->resourceSelectionButton->isEnabled());
        // click() has no effect on a disabled button, so the slot is invoked by name to check that
        // it tests the index itself.
        QMetaObject::invokeMethod(page(), "onResourceSelected");
        QVERIFY(m_dialog->getTasks().isEmpty());
        // The reload's new list puts the index back inside.
        page()->versionListUpdated(form()->packView->currentIndex());
        QVERIFY(form()->resourceSelectionButton->isEnabled());
    }

    // Remote names and addresses add no markup to the description; links keep their addresses.
    void descriptionIsEscaped()
    {
        auto pack = D::project("p", "<img src=x>", {});
        // The quote would end the href attribute and the tag after it would start bold text if the
        // address went in unescaped.
        pack.websiteUrl = "\"><b>x</b>";
        pack.authors = {{"A", "https://example.org/a"}, {"<i>B</i>", ""}};
        pack.issuesUrl = "https://example.org/i\"><b>y</b>";
        pack.description = QStringLiteral("Short");
        show(pack);
        const QTextDocument* document = form()->packDescription->document();
        const QString html = form()->packDescription->toHtml();
        QVERIFY(!html.contains("<img"));
        // Qt writes bold as 600 or 700 depending on its version, so both are ruled out.
        QVERIFY(!html.contains("font-weight:700") && !html.contains("font-weight:600"));
        QVERIFY(!html.contains("font-style:italic"));
        QVERIFY(document->toPlainText().contains("<img src=x>"));
        QVERIFY(document->toPlainText().contains("by A, <i>B</i>"));
        // The targets are the title, author A and the issues page, with the quotes back as plain
        // characters. The second author has no address and so adds no link.
        QCOMPARE(anchors(document), (QStringList{"\"><b>x</b>", "https://example.org/a", "https://example.org/i\"><b>y</b>"}));
    }

    void descriptionOfAPlainProject()
    {
        auto pack = D::project("p", "Plain", {});
        // The title and the authors have to be shown while the details are still to be loaded.
        pack.extraDataLoaded = false;
        pack.websiteUrl = QStringLiteral("https://example.org/plain");
        pack.authors = {{"A", "https://example.org/a"}};
        show(pack);
        QCOMPARE(anchors(form()->packDescription->document()), (QStringList{"https://example.org/plain", "https://example.org/a"}));
        QVERIFY(form()->packDescription->toPlainText().startsWith("Plain\nby A"));
    }

    void links_data()
    {
        // An empty "opened" means that the link must be refused with a warning.
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("https") << QUrl("https://example.org/x") << QUrl("https://example.org/x");
        QTest::newRow("http") << QUrl("http://example.org/x") << QUrl("http://example.org/x");
        // The real address is percent-encoded in the query: %3A%2F%2F decodes to "://" and
        // %3Fq%3D1 to "?q=1".
        QTest::newRow("remoteUrl") << QUrl("?remoteUrl=https%3A%2F%2Fexample.org%2Fp%3Fq%3D1") << QUrl("https://example.org/p?q=1");
        QTest::newRow("mailto") << QUrl("mailto:a@example.org") << QUrl();
        QTest::newRow("file") << QUrl("file:///etc/passwd") << QUrl();
        QTest::newRow("javascript") << QUrl("javascript:alert(1)") << QUrl();
        // The unwrapped address passes the same scheme check as a direct link.
        QTest::newRow("remoteUrl of a file") << QUrl("?remoteUrl=file%3A%2F%2F%2Fetc%2Fpasswd") << QUrl();
    }
    void links()
    {
        QFETCH(QUrl, link);
        QFETCH(QUrl, opened);
        UrlSpy spy({"http", "https", "mailto", "file", "javascript"});
        // Must be announced before the click; Qt Test also fails the test if the expected warning
        // never comes.
        if (opened.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unsupported scheme"));
        emit form()->packDescription->anchorClicked(link);
        QCOMPARE(spy.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{opened});
    }

    // Return toggles the current row, keypad Enter does not; a middle click toggles the row under it.
    void keysAndMouse()
    {
        show(D::project("p", "Pack", betaReleaseRelease()));
        show(D::project("q", "Other", betaReleaseRelease()));
        form()->packView->setFocus();
        QTest::keyClick(form()->packView, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_dialog->getTasks().size(), 0);
        QTest::keyClick(form()->packView, Qt::Key_Return);
        QCOMPARE(m_dialog->getTasks().size(), 1);
        // The project shown last is the current row.
        QCOMPARE(m_dialog->getTasks().first()->getName(), "Other");

        // visualRect() gives viewport coordinates, so the clicks go to the viewport and not to the
        // view.
        const QRect first = form()->packView->visualRect(page()->testModel()->index(0, 0));
        QTest::mouseClick(form()->packView->viewport(), Qt::MiddleButton, {}, first.center());
        QCOMPARE(m_dialog->getTasks().size(), 2);
        // Two pixels above the lower edge, under both rows, where a middle click finds no row and
        // the count stays at 2.
        const QPoint below(first.center().x(), form()->packView->viewport()->height() - 2);
        QTest::mouseClick(form()->packView->viewport(), Qt::MiddleButton, {}, below);
        QCOMPARE(m_dialog->getTasks().size(), 2);
        QTest::keyClick(form()->packView, Qt::Key_Return);
        QCOMPARE(m_dialog->getTasks().size(), 1);
    }

    // A row toggled before its versions arrive is chosen with its first valid version when they do.
    void toggleBeforeVersions()
    {
        show(D::project("p", "Pack", betaReleaseRelease()));
        auto waiting = D::project("w", "Waiting", {});
        waiting.versionsLoaded = false;
        page()->testModel()->addRows({waiting});
        const QModelIndex row = page()->testModel()->index(1, 0);
        // The row is handed to the slot without becoming current; "Pack" stays current, so the
        // later choice does not come from the version box.
        QMetaObject::invokeMethod(page(), "onResourceToggle", Q_ARG(QModelIndex, row));
        QVERIFY(m_dialog->getTasks().isEmpty());
        const auto pack = row.data(Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
        // Fills the model's own pack through the shared pointer; the signal below then announces
        // the versions as an answer would.
        pack->versions = {D::version("w-1", "2.0", Type::Alpha), D::version("w-2", "1.0")};
        pack->versionsLoaded = true;
        emit page()->testModel()->versionListUpdated(row);
        QCOMPARE(m_dialog->getTasks().size(), 1);
        // The Alpha wins over the release because it comes first and init() left the release types
        // empty.
        QCOMPARE(m_dialog->getTasks().first()->getVersion().version, "2.0");
    }
};

// Written out because the page needs the launcher's Application, which QTEST_MAIN would not
// create. It is declared before the test so that it outlives the test's widgets and instance.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ResourcePageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ResourcePageTest.moc"
