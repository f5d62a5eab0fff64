/*
 * Drives a real ScreenshotsPage over PNG files in a temporary folder and checks what its list,
 * actions, keys and dialogs do to the files, the clipboard, the trash and a local HTTP server.
 * Before a test, init makes a fresh folder and network environment and resets the trash and
 * clipboard; the test then writes its shots, opens the page through shownPage, selects rows by
 * shown name and triggers an action. Dialogs open while trigger() is still running, so the
 * ModalAnswers with the planned clicks has to exist before that call. Changes the folder model
 * picks up later are waited for with QTRY macros, while effects on files are checked at once.
 */
#include "ui/instancepages/ScreenshotsPage.h"

#include "FileFixtures.h"
#include "ImmutableFile.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "ui/instancepages/FilterModel.h"

#include <QAction>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <atomic>

namespace {

// enabledActions walks this list, so its results come in this order, and the expected lists in the
// tests have to keep it.
const QStringList allActions{"actionUpload", "actionCopy_Image", "actionCopy_File_s", "actionDelete", "actionRename", "actionView_Folder"};

// The reply body of the image host for one stored picture. The link ends up on the clipboard for a
// single upload; the deletehash is what the album request sends back to name its pictures.
QByteArray uploaded(const QByteArray& id, const QByteArray& link, const QByteArray& hash)
{
    return QJsonDocument(QJsonObject{{"success", true},
                                     {"data", QJsonObject{{"id", QString(id)}, {"link", QString(link)}, {"deletehash", QString(hash)}}}})
        .toJson();
}

// The trash's files folder of the test's own data home.
QString trashFiles()
{
    // Needs XDG_DATA_HOME to be set for the process; init empties the Trash folder under the same
    // path.
    return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Trash/files"));
}

}  // namespace

// Qt Test runs the private slots as tests, with init before each test and each data row. A slot
// ending in _data supplies the rows for the slot of the same name.
class ScreenshotsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestNetEnvironment> m_env;
    // Started once for all tests. init clears the requests it has received, so hit counts belong
    // to the current test alone.
    TestHttpServer m_host;

    // Lies inside m_dir, so the path changes with every test. The folder does not exist until
    // writeShot creates it.
    QString folder() const { return m_dir->filePath(QStringLiteral("minecraft/screenshots")); }
    QString shot(const QString& name) const { return QDir(folder()).filePath(name); }

    // A PNG taken that many minutes after a fixed moment.
    bool writeShot(const QString& name, int minute, QSize size = QSize(64, 36))
    {
        // The size is a parameter so that copyImagePutsThePictureOnTheClipboard can recognise its
        // own picture.
        QImage image(size, QImage::Format_RGB32);
        // Steps of 37 degrees keep the hues of neighbouring minutes apart: minute 1 gives 37,
        // minute 10 gives 370 % 360 = 10.
        image.fill(QColor::fromHsv((minute * 37) % 360, 200, 220));
        QFile file(shot(name));
        // The image is saved before the file is opened, because QFile sets a file time only on an
        // open file and a later save would replace that time.
        if (!QDir().mkpath(folder()) || !image.save(shot(name), "PNG") || !file.open(QIODevice::ReadWrite))
            return false;
        // The list is sorted by this time, so a higher minute means a row further up. Minute 10 is
        // 12:10 and minute 299 is 16:59 of the same day.
        return file.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addSecs(minute * 60), QFileDevice::FileModificationTime);
    }

    // Opens the page and waits until the list has exactly this many rows, since the folder is read
    // in the background. Gives null after five seconds without a match, so callers check the
    // result before using it.
    std::unique_ptr<ScreenshotsPage> shownPage(int expectedRows)
    {
        auto page = std::make_unique<ScreenshotsPage>(folder());
        page->resize(800, 600);
        page->show();
        page->opened();
        QListView* list = view(*page);
        // The rows are counted below the root index, because the model is a tree and the list
        // shows just one folder of it.
        if (!QTest::qWaitFor([&] { return list->model() && list->model()->rowCount(list->rootIndex()) == expectedRows; }, 5000))
            return nullptr;
        return page;
    }

    // This and action() find children by object name. A name changed in the page gives null here,
    // and the callers use the result without a check.
    static QListView* view(ScreenshotsPage& page) { return page.findChild<QListView*>(QStringLiteral("listView")); }
    static QAction* action(ScreenshotsPage& page, const QString& name) { return page.findChild<QAction*>(name); }

    // Reads the rows from top to bottom as they are displayed, which is without the suffix: a.png
    // is shown as "a".
    static QStringList names(ScreenshotsPage& page)
    {
        QListView* list = view(page);
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            shown.append(list->model()->index(row, 0, list->rootIndex()).data().toString());
        return shown;
    }

    // Replaces the selection with the rows of these shown names, added in the order given. The
    // names must already be listed: a missing one gives row -1, an invalid index and no selection.
    static void select(ScreenshotsPage& page, const QStringList& shownNames)
    {
        QListView* list = view(page);
        list->selectionModel()->clearSelection();
        for (const QString& name : shownNames) {
            const int row = int(names(page).indexOf(name));
            // Takes column 0 alone, unlike the view's own selectAll, which has a test of its own.
            list->selectionModel()->select(list->model()->index(row, 0, list->rootIndex()), QItemSelectionModel::Select);
        }
    }

    // Looks at whether the actions are enabled, not whether they are visible; a missing upload
    // action is tested through isVisible.
    static QStringList enabledActions(ScreenshotsPage& page)
    {
        QStringList enabled;
        for (const QString& name : allActions)
            if (action(page, name)->isEnabled())
                enabled.append(name);
        return enabled;
    }

    // Sends uploads to the local server. Tests with a different client id call this before they
    // make the page; an empty id leaves the upload action hidden.
    void useHost(const QString& clientId = QStringLiteral("0123456789abcde"))
    {
        m_env->addresses.imgurBaseUrl = m_host.url(QStringLiteral("/3/")).toString();
        m_env->addresses.imgurClientId = clientId;
        // The %1 takes the album id from the reply, so id Alb1 becomes the last part of the link
        // that twoScreenshotsMakeAnAlbum expects on the clipboard.
        m_env->addresses.imgurAlbumUrl = QStringLiteral("https://images.example/a/%1");
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(m_host.start());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The trash is the process's own: each test looks at what it alone sent there.
        QDir(QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Trash"))).removeRecursively();
        // The old environment has to be gone before the new one is built. The assignment alone
        // would construct the new one while the old one still lived.
        m_env.reset();
        m_env = std::make_unique<TestNetEnvironment>();
        // Without retries a failing request is over at once and does not raise the hit counts.
        m_env->retryLimit = 0;
        useHost();
        m_host.clearReceived();
        // A marker: the failed and aborted uploads check that this text is still there afterwards.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    // The shots are written in the order 0, 10, 5 minutes, so neither the order of writing nor its
    // reverse can pass for the sorted result.
    void listsOnlyPngFilesNewestFirst()
    {
        QVERIFY(writeShot("2024-05-01_12.00.00.png", 0));
        QVERIFY(writeShot("2024-05-01_12.10.00.png", 10));
        QVERIFY(writeShot("2024-05-01_12.05.00.png", 5));
        QVERIFY(TestSupport::writeFile(shot("notes.txt"), "not a screenshot"));
        // Four files are in the folder, but the text file must not become a row.
        auto page = shownPage(3);
        QVERIFY(page);
        QTRY_COMPARE(names(*page), QStringList({"2024-05-01_12.10.00", "2024-05-01_12.05.00", "2024-05-01_12.00.00"}));

        // A file of another kind copied in later stays hidden too.
        QVERIFY(TestSupport::writeFile(shot("picture.jpg"), "jpeg"));
        // The expected result is that nothing changes, so there is no condition to wait for; the
        // pause gives the folder model time to notice the file.
        QTest::qWait(300);
        QCOMPARE(names(*page).size(), 3);
        QCOMPARE(page->id(), QStringLiteral("screenshots"));
        QCOMPARE(page->helpPage(), QStringLiteral("Screenshots-management"));
    }

    // Thumbnails are made for what the view shows and what is near it; scrolled away and back, they come again.
    void thumbnailsFollowTheView()
    {
        // The minute grows with the number, so shot299 is the newest and stands in row 0, while
        // shot000 is in row 299.
        for (int i = 0; i < 300; ++i)
            QVERIFY(writeShot(QStringLiteral("shot%1.png").arg(i, 3, 10, QLatin1Char('0')), i));
        auto page = shownPage(300);
        QVERIFY(page);
        QListView* list = view(*page);
        auto* model = qobject_cast<FilterModel*>(list->model());
        QVERIFY(model);
        // The cache key tells whether a row's icon is another one than before, without comparing
        // pixels.
        const auto iconKey = [list](int row) {
            return list->model()->index(row, 0, list->rootIndex()).data(Qt::DecorationRole).value<QIcon>().cacheKey();
        };
        QTRY_VERIFY(model->jobsStarted() > 0);
        // Row 299 is far below the visible part, so its icon is still the placeholder even though
        // jobs have begun. The later checks compare against this key.
        const qint64 placeholder = iconKey(299);
        QTRY_VERIFY(iconKey(0) != placeholder);
        // Well under the 300 files: jobs for all rows at once would break this limit.
        QVERIFY2(model->jobsStarted() < 100, qPrintable(QString::number(model->jobsStarted())));

        // Laid out in batches: the last row has its place once the layout is through.
        const QModelIndex last = list->model()->index(299, 0, list->rootIndex());
        QTRY_VERIFY(list->visualRect(last).isValid());
        list->scrollTo(last);
        QTRY_VERIFY(iconKey(299) != placeholder);
        // Row 0 is now far from the view, so its thumbnail must have been dropped and the
        // placeholder be back. This is what keeps the number held small.
        QTRY_COMPARE(iconKey(0), placeholder);
        QVERIFY2(model->thumbnailsHeld() < 100, qPrintable(QString::number(model->thumbnailsHeld())));

        list->scrollToTop();
        QTRY_VERIFY(iconKey(0) != placeholder);
    }

    // Copying the image needs exactly one shot, deleting and renaming need writable files, and
    // opening the folder works with no selection at all.
    void enabledActionsFollowTheSelection_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("enabled");

        QTest::newRow("none") << QStringList() << false << QStringList({"actionView_Folder"});
        QTest::newRow("one") << QStringList({"a"}) << false << allActions;
        QTest::newRow("two") << QStringList({"a", "b"}) << false
                             << QStringList({"actionUpload", "actionCopy_File_s", "actionDelete", "actionRename", "actionView_Folder"});
        QTest::newRow("read-only") << QStringList({"a"}) << true
                                   << QStringList({"actionUpload", "actionCopy_Image", "actionCopy_File_s", "actionView_Folder"});
    }
    void enabledActionsFollowTheSelection()
    {
        QFETCH(QStringList, selected);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, enabled);

        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        // Declared outside the if so that the file stays locked until the enabled actions have
        // been compared.
        std::unique_ptr<TestSupport::ImmutableFile> locked;
        if (readOnly) {
            locked = std::make_unique<TestSupport::ImmutableFile>(shot("a.png"));
            // Where the lock cannot be set, the row is skipped, since its expectation would not
            // apply to a writable file.
            if (!locked->isSet())
                QSKIP("This file system cannot make a file read-only for root");
        }
        auto page = shownPage(2);
        QVERIFY(page);
        select(*page, selected);
        QCOMPARE(enabledActions(*page), enabled);
    }

    // Select All takes every column of the folder model; each file still counts once.
    void selectAllCountsEachFileOnce()
    {
        QVERIFY(writeShot("a.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        view(*page)->selectAll();
        // Copy Image is enabled for a single shot only, so counting the columns of the row as
        // separate files would make this fail.
        QCOMPARE(enabledActions(*page), allActions);

        QVERIFY(writeShot("b.png", 2));
        QTRY_COMPARE(names(*page).size(), 2);
        view(*page)->selectAll();
        QString question;
        // The question is answered with No: its text shows the count of two, and nothing may reach
        // the host.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No, &question)});
        action(*page, "actionUpload")->trigger();
        QVERIFY2(question.startsWith("You are about to upload 2 screenshots to 127.0.0.1.\n"), qPrintable(question));
        QCOMPARE(m_host.received().size(), 0);
    }

    void theContextMenuOfSeveralLacksCopyImage()
    {
        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        auto page = shownPage(2);
        QVERIFY(page);
        select(*page, {"a", "b"});
        QStringList entries;
        // The menu runs its own event loop inside the emit below, so the timer has to be set
        // first. It reads the entries while the menu is open and closes it, which lets the emit
        // return.
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* entry : menu->actions())
                    if (!entry->isSeparator())
                        entries.append(entry->objectName());
                menu->close();
            }
        });
        // Emitting the signal directly stands for the right click; the selection made above stays
        // as it is.
        emit view(*page)->customContextMenuRequested(QPoint(10, 10));
        QCOMPARE(entries, QStringList({"actionUpload", "actionCopy_File_s", "actionDelete", "actionRename", "actionView_Folder"}));
    }

    void deleteMovesTheFileToTheTrash()
    {
        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        auto page = shownPage(2);
        QVERIFY(page);
        select(*page, {"a"});
        QString question;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question)});
        action(*page, "actionDelete")->trigger();
        QVERIFY(question.startsWith("You are about to delete the selected screenshot."));
        QVERIFY(!QFile::exists(shot("a.png")));
        QVERIFY(QFile::exists(QDir(trashFiles()).filePath("a.png")));
        // The file is gone as soon as the action returns, but the row disappears when the folder
        // model catches up.
        QTRY_COMPARE(names(*page), QStringList({"b"}));
    }

    // A shot that goes or is renamed while the question is open: the answer acts on the paths read before
    // asking, and the other shot still goes.
    void aShotChangedWhileAskingIsLeftAlone_data()
    {
        // An empty name means the shot is removed instead of renamed.
        QTest::addColumn<QString>("renamedTo");
        QTest::newRow("removed") << QString();
        QTest::newRow("renamed") << "c.png";
    }
    void aShotChangedWhileAskingIsLeftAlone()
    {
        QFETCH(QString, renamedTo);
        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        auto page = shownPage(2);
        QVERIFY(page);
        select(*page, {"a", "b"});
        // Runs while the question is open: it changes b.png on disk, waits until its row has left
        // the list and then clicks Yes, so the page goes on with a selection that no longer
        // matches the model.
        ModalAnswers answers({[&](QWidget* box) {
            QVERIFY(renamedTo.isEmpty() ? QFile::remove(shot("b.png")) : QFile::rename(shot("b.png"), shot(renamedTo)));
            // The folder model lets go of the row, and of the index the page took, before the answer.
            QTRY_VERIFY(!names(*page).contains("b"));
            ModalAnswers::click(QMessageBox::Yes)(box);
        }});
        action(*page, "actionDelete")->trigger();
        QCOMPARE(answers.answered(), 1);
        QVERIFY(!QFile::exists(shot("a.png")));
        QVERIFY(QFile::exists(QDir(trashFiles()).filePath("a.png")));
        // In the removed row the test itself deleted b.png without the trash, so a file found here
        // could come only from the page.
        QVERIFY(!QFile::exists(QDir(trashFiles()).filePath("b.png")));
        if (!renamedTo.isEmpty())
            QVERIFY(QFile::exists(shot(renamedTo)));
    }

    // The key still brings up the question. Even a Yes must then leave the file alone, as no shot
    // is selected.
    void theDeleteKeyWithNothingSelectedAsksAndDeletesNothing()
    {
        QVERIFY(writeShot("a.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        QString question;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question)});
        view(*page)->setFocus();
        QTest::keyClick(view(*page), Qt::Key_Delete);
        QCOMPARE(answers.answered(), 1);
        QVERIFY(question.startsWith("You are about to delete the selected screenshot."));
        QVERIFY(QFile::exists(shot("a.png")));
    }

    // A screenshot that is a link to a file elsewhere: only the link goes.
    void deleteTakesTheLinkNotItsTarget()
    {
        const QString outside = m_dir->filePath("elsewhere.png");
        QVERIFY(writeShot("a.png", 1));
        // writeShot writes into the screenshots folder only, so the picture is moved out and then
        // linked back in.
        QVERIFY(QFile::rename(shot("a.png"), outside));
        QVERIFY(QFile::link(outside, shot("link.png")));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"link"});
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        action(*page, "actionDelete")->trigger();
        // QFileInfo::exists follows links and is false for a dangling one too, so the link itself
        // is checked separately.
        QVERIFY(!QFileInfo(shot("link.png")).isSymLink());
        QVERIFY(!QFileInfo::exists(shot("link.png")));
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFileInfo(QDir(trashFiles()).filePath("link.png")).isSymLink());
    }

    void dropsFromElsewhereAreCopiedInButNotFromTheFolder()
    {
        QVERIFY(writeShot("old.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        QAbstractItemModel* model = view(*page)->model();
        const QModelIndex root = view(*page)->rootIndex();

        QMimeData own;
        own.setUrls({QUrl::fromLocalFile(shot("old.png"))});
        // Row and column -1 with the root as parent mean a drop on the folder as a whole, not
        // between or on its items.
        QVERIFY(!model->canDropMimeData(&own, Qt::CopyAction, -1, -1, root));

        QTemporaryDir other;
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(other.filePath("new.png")));
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(other.filePath("new.png"))});
        QVERIFY(model->canDropMimeData(&dropped, Qt::CopyAction, -1, -1, root));
        QVERIFY(model->dropMimeData(&dropped, Qt::CopyAction, -1, -1, root));
        QVERIFY(QFile::exists(shot("new.png")));
        // The source is still there, so the drop copied the file and did not move it.
        QVERIFY(QFile::exists(other.filePath("new.png")));
        // new.png was written just now and old.png carries a time in 2024, so the dropped file
        // comes first.
        QTRY_COMPARE(names(*page), QStringList({"new", "old"}));
    }

    void keysRenameAndCopy()
    {
        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        auto page = shownPage(2);
        QVERIFY(page);
        // b is first in the selection and, being newer, in the list as well; the copied addresses
        // must have the same order.
        select(*page, {"b", "a"});
        QListView* list = view(*page);
        list->setFocus();

        QTest::keySequence(list, QKeySequence::Copy);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied->hasFormat("text/uri-list"));
        QCOMPARE(copied->data("text/uri-list"),
                 QByteArray("file://" + QFile::encodeName(shot("b.png")) + "\r\nfile://" + QFile::encodeName(shot("a.png")) + "\r\n"));
        QVERIFY(copied->data("text/uri-list").startsWith("file:///"));
        QVERIFY(!copied->data("text/uri-list").startsWith("file:////"));

        select(*page, {"a"});
        QTest::keyClick(list, Qt::Key_F2);
        auto* editor = list->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        // The editor offers the name without its suffix. Typing "holiday" still gives holiday.png,
        // so the suffix is put back on renaming.
        QCOMPARE(editor->text(), QStringLiteral("a"));
        QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(editor->maximumWidth() <= 192);
        editor->setText(QStringLiteral("holiday"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(shot("holiday.png")));
        QVERIFY(!QFile::exists(shot("a.png")));
    }

    // A thumbnail that lands while a name is typed changes the row's picture, not the name being typed.
    void aThumbnailArrivingWhileRenamingKeepsTheTypedName()
    {
        QVERIFY(writeShot("a.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        QListView* list = view(*page);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F2);
        auto* editor = list->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        editor->setText(QStringLiteral("holiday"));
        const QModelIndex row = list->model()->index(0, 0, list->rootIndex());
        // Emitted by hand in place of a real thumbnail, to hit the moment of typing. On a change
        // of a single index an item view normally reloads the open editor from the model, which
        // would bring back "a".
        emit list->model()->dataChanged(row, row, {Qt::DecorationRole});
        QCOMPARE(editor->text(), QStringLiteral("holiday"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(shot("holiday.png")));
    }

    void copyImagePutsThePictureOnTheClipboard()
    {
        // Differs from the default 64 by 36, so the size on the clipboard shows that the full
        // picture was copied and not a thumbnail of another size.
        QVERIFY(writeShot("a.png", 1, QSize(40, 30)));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        action(*page, "actionCopy_Image")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    }

    void uploadIsHiddenWithoutAClientId()
    {
        useHost(QString());
        QVERIFY(writeShot("a.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        QVERIFY(!action(*page, "actionUpload")->isVisible());
        useHost();
        // A second page is built after the client id is back, as the first one was made without
        // it.
        ScreenshotsPage configured(folder());
        QVERIFY(action(configured, "actionUpload")->isVisible());
    }

    void oneScreenshotIsUploadedUnderItsOwnName()
    {
        QVERIFY(writeShot("2024-05-01_12.00.00.png", 1));
        m_host.serve("/3/image", TestHttpServer::Reply::ok(uploaded("img1", "https://images.example/img1.png", "H1")));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"2024-05-01_12.00.00"});
        QString question;
        QString report;
        // The answers are used in the order the dialogs appear: first the question before the
        // upload, then the report after it.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question), ModalAnswers::click(QMessageBox::Ok, &report)});
        action(*page, "actionUpload")->trigger();

        QCOMPARE(question, QStringLiteral("You are about to upload the selected screenshot to 127.0.0.1.\nYou should double-check for "
                                          "personal information.\n\nAre you sure?"));
        const auto requests = m_host.received("/3/image");
        QCOMPARE(requests.size(), 1);
        const auto& request = requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Authorization"), QByteArray("Client-ID 0123456789abcde"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(request.body.contains("Content-Type: image/png"));
        QVERIFY(request.body.contains("form-data; name=\"image\"; filename=\"2024-05-01_12.00.00.png\""));
        QVERIFY(request.body.contains("form-data; name=\"type\"\r\n\r\nfile\r\n"));
        // The title ends at the first dot of the file name, so 2024-05-01_12.00.00.png becomes
        // 2024-05-01_12, while the filename field above keeps the full name.
        QVERIFY(request.body.contains("form-data; name=\"title\"\r\n\r\n2024-05-01_12\r\n"));
        // Neither the home folder nor the instance's folders leave the machine.
        QVERIFY(!request.body.contains(QFile::encodeName(folder())));
        QVERIFY(!request.body.contains(QFile::encodeName(QDir::homePath())));
        QVERIFY(!request.body.contains(QFile::encodeName(m_dir->path())));

        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://images.example/img1.png"));
        QVERIFY(report.contains("<a href=\"https://images.example/img1.png\">link  to the uploaded screenshot</a>"));
    }

    void theReportedLinkIsEscaped()
    {
        QVERIFY(writeShot("a.png", 1));
        // The quote would end the href attribute and the tags would be shown as markup. The report
        // has to escape them, but the clipboard must get the link exactly as the host sent it.
        const QByteArray link = "https://images.example/x\"><b>x</b>";
        m_host.serve("/3/image", TestHttpServer::Reply::ok(uploaded("img1", link, "H1")));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        QString report;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::click(QMessageBox::Ok, &report)});
        action(*page, "actionUpload")->trigger();
        QVERIFY2(report.contains("<a href=\"https://images.example/x&quot;&gt;&lt;b&gt;x&lt;/b&gt;\">"), qPrintable(report));
        QVERIFY(!report.contains("<b>"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(link));
    }

    void twoScreenshotsMakeAnAlbum()
    {
        QVERIFY(writeShot("a.png", 1));
        QVERIFY(writeShot("b.png", 2));
        // Two replies for the two uploads. The second hash contains &, = and +, which have a
        // meaning in a form body and must arrive encoded.
        m_host.serve("/3/image", QList<TestHttpServer::Reply>{
                                     TestHttpServer::Reply::ok(uploaded("i1", "https://images.example/1", "H1")),
                                     TestHttpServer::Reply::ok(uploaded("i2", "https://images.example/2", "a&privacy=public+b"))});
        m_host.serve("/3/album", TestHttpServer::Reply::ok(R"({"success":true,"data":{"id":"Alb1","deletehash":"D"}})"));
        auto page = shownPage(2);
        QVERIFY(page);
        select(*page, {"a", "b"});
        QString question;
        QString report;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question), ModalAnswers::click(QMessageBox::Ok, &report)});
        action(*page, "actionUpload")->trigger();

        QVERIFY(question.startsWith("You are about to upload 2 screenshots to 127.0.0.1.\n"));
        QCOMPARE(m_host.hits("/3/image"), 2);
        const auto albums = m_host.received("/3/album");
        QCOMPARE(albums.size(), 1);
        QCOMPARE(albums.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const QUrlQuery form(QString::fromUtf8(albums.first().body));
        QStringList hashes = form.allQueryItemValues("deletehashes", QUrl::FullyDecoded);
        // Sorted because the album may list the hashes in either order; capitals sort before small
        // letters, so H1 comes first.
        hashes.sort();
        QCOMPARE(hashes, QStringList({"H1", "a&privacy=public+b"}));
        // Exactly one value: the hash sent unencoded would have added a second privacy field with
        // "public+b".
        QCOMPARE(form.allQueryItemValues("privacy"), QStringList({"hidden"}));
        QCOMPARE(form.queryItemValue("title", QUrl::FullyDecoded), QStringLiteral("Minecraft Screenshots"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://images.example/a/Alb1"));
        QVERIFY(report.contains("link  to the uploaded album"));
    }

    // Both replies arrive with a successful HTTP status, so the failure has to be found in the
    // body: once it is no JSON at all, once it is JSON that says success is false.
    void failedUploadsAreReported_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");

        QTest::newRow("not json") << QByteArray("<html>") << "Invalid json reply";
        QTest::newRow("not successful") << QByteArray(R"({"success":false})") << "Screenshot was not uploaded successfully";
    }
    void failedUploadsAreReported()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);

        QVERIFY(writeShot("a.png", 1));
        // The host answers only once the page has refused to apply during the upload, however slow the machine.
        std::atomic<bool> refused = false;
        m_host.serve("/3/image", [&refused, reply](const TestHttpServer::Received&) {
            // The limit lets the test go on and fail at the checks below if the page never
            // refuses.
            QDeadlineTimer deadline(10000);
            while (!refused && !deadline.hasExpired())
                QThread::msleep(2);
            return TestHttpServer::Reply::ok(reply);
        });
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        QList<bool> applied;
        QTimer probe;
        // Fires inside the event loop that runs during the upload and asks apply() over and over.
        // The first refusal releases the host's reply.
        connect(&probe, &QTimer::timeout, [&] {
            applied.append(page->apply());
            if (!applied.last())
                refused = true;
        });
        probe.start(5);
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        action(*page, "actionUpload")->trigger();
        probe.stop();

        // This box does not block trigger(), so it is looked up afterwards and closed by hand
        // instead of being planned in the answers.
        QMessageBox* box = ModalAnswers::shownBox("Failed to upload screenshots!");
        QVERIFY(box);
        QCOMPARE(box->text(), reason);
        box->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(applied.contains(false));
        // The refusal holds only while the upload runs; once it has failed, the page can be
        // applied again.
        QVERIFY(page->apply());
    }

    void anUnreadableFileSendsNothing()
    {
        QVERIFY(writeShot("a.png", 1));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        // Removed right after the selection, with no event loop in between, so the row is still
        // selected when the upload reads the file.
        QVERIFY(QFile::remove(shot("a.png")));
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        action(*page, "actionUpload")->trigger();
        QMessageBox* box = ModalAnswers::shownBox("Failed to upload screenshots!");
        QVERIFY(box);
        QVERIFY2(box->text().startsWith("Could not open file " + shot("a.png") + " for reading: "), qPrintable(box->text()));
        box->close();
        QCOMPARE(m_host.hits("/3/image"), 0);
    }

    void abortingReportsNothing()
    {
        QVERIFY(writeShot("a.png", 1));
        // Three seconds leave time to press Abort before the reply arrives.
        m_host.serve("/3/image", TestHttpServer::Reply::late(uploaded("i", "https://images.example/i", "H"), 3000));
        auto page = shownPage(1);
        QVERIFY(page);
        select(*page, {"a"});
        QList<bool> applied;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { applied.append(page->apply()); });
        probe.start(5);
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::press("Abort")});
        // The second answer goes to the progress dialog and not to a message box, so answered()
        // below counts two: the question and the Abort.
        answers.answerProgressDialogs();
        action(*page, "actionUpload")->trigger();
        probe.stop();
        QCOMPARE(answers.answered(), 2);
        // Neither the failure nor the success box may appear, and the clipboard keeps its marker.
        QVERIFY(!ModalAnswers::shownBox("Failed to upload screenshots!"));
        QVERIFY(!ModalAnswers::shownBox("Upload finished"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(applied.contains(false));
        QVERIFY(page->apply());
    }
};

// Supplies main with the QApplication the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ScreenshotsPageTest)
#include "ScreenshotsPageTest.moc"
