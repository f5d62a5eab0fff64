/*
 * Checks GuiUtil's log uploads, clipboard text and file choosers with the program's own settings
 * and accounts, but against a local HTTP server. usePaste() sets the service and its address; the
 * boxes that uploadPaste shows before it returns are closed by a queue of answers, so the queue
 * has to exist before the call. File choosers are answered by a hook, in one test through the real
 * dialog. cleanup() takes away the hook, the recorded requests and open boxes; remembered folders
 * stay, which is why each chooser test uses a key of its own.
 */
#include "ui/framework/GuiUtil.h"

#include "ModalAnswers.h"
#include "TestHttpServer.h"
#include "UrlSpy.h"
#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using GuiUtil::FileChooserAnswer;
using GuiUtil::FileChooserRequest;
using Reply = TestHttpServer::Reply;

namespace {

// The field of a URL-encoded form as a web service decodes it ("+" is a space).
QString formField(QByteArray body, const QByteArray& name)
{
    for (QByteArray pair : body.split('&')) {
        // '+' becomes a space before the percent codes are decoded. In the other order a real plus
        // sign, sent as "%2B", would turn into a space too. With '=' in the comparison a longer
        // field name does not match.
        if (pair.startsWith(name + '='))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(name.size() + 1).replace('+', ' ')));
    }
    return {};
}

QString lines(int first, int last)
{
    QStringList text;
    for (int line = first; line <= last; ++line)
        text.append(QStringLiteral("line %1").arg(line));
    return text.join(QLatin1Char('\n'));
}

}  // namespace

class GuiUtilTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    TestHttpServer m_server;
    Application* m_app = nullptr;

    // uploadPaste takes no service as an argument; it reads these two settings at the time of the
    // call.
    void usePaste(int kind, const QString& base)
    {
        m_app->settings()->set(QStringLiteral("PastebinType"), kind);
        m_app->settings()->set(QStringLiteral("PastebinCustomAPIBase"), base);
    }
    // The base only: the upload adds "/1/log" to it, which is the path served below.
    QString logService() { return m_server.url(QStringLiteral("/mc")).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The application object is made in main(); this fetches it.
        m_app = launcherApplication();
        // The working folder changes before the start-up steps, so that files they name by a
        // relative path land in the temporary folder.
        QVERIFY(QDir::setCurrent(m_dataDir.path()));
        m_app->initGlobalSettings();
        m_app->initServices();
        QVERIFY(m_server.start());
        // The link in the answer differs from the server's own address, so a test that finds it
        // knows it was read from the reply.
        m_server.serve(QStringLiteral("/mc/1/log"), Reply::ok("{\"success\":true,\"url\":\"https://mclo.gs/abc\"}"));
    }

    void cleanup()
    {
        // An empty hook brings the real dialog back. The hooks capture local variables by
        // reference and must not outlive their test.
        GuiUtil::setFileChooserHook({});
        m_server.clearReceived();
        // A failure box is still open when uploadPaste has returned. Left there, shownBox() could
        // find it in the next row.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
    }

    // Yes to the question uploads; the link comes back, is on the clipboard, and the user is told.
    void anUploadPutsItsLinkOnTheClipboard()
    {
        usePaste(3, logService());
        QString question, finished;
        // The answers are used in the order the boxes appear: the question first, then the box
        // that says the upload is done.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question), ModalAnswers::click(QMessageBox::Ok, &finished)});
        const auto result = GuiUtil::uploadPaste(QStringLiteral("Minecraft Log"), QStringLiteral("a log"), nullptr);
        // The result has three forms: an error, a success with a link, and a success without one,
        // as after a declined question.
        QVERIFY(result);
        QCOMPARE(result->value_or(QString()), QStringLiteral("https://mclo.gs/abc"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://mclo.gs/abc"));
        // The host is taken from the configured address, and the port is left out.
        QCOMPARE(question, QStringLiteral("You are about to upload \"Minecraft Log\" to 127.0.0.1.\nYou should double-check for "
                                          "personal information.\n\nAre you sure?"));
        QVERIFY(finished.contains(QStringLiteral("has been placed in your clipboard.")));
        QCOMPARE(formField(m_server.received().last().body, "content"), QStringLiteral("a log"));
    }

    void declinedUploadsSendNothing()
    {
        usePaste(3, logService());
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No)});
        const auto result = GuiUtil::uploadPaste(QStringLiteral("x"), QStringLiteral("a log"), nullptr);
        // Saying no is not an error: the result is good but holds no link.
        QVERIFY(result && !*result);
        QCOMPARE(m_server.received().size(), 0);
    }

    // A stored kind outside 0 to 3 is the log service.
    void strayKindsUseTheLogService_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("7") << 7;
        QTest::newRow("-1") << -1;
    }
    void strayKindsUseTheLogService()
    {
        QFETCH(int, kind);
        usePaste(kind, logService());
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::click(QMessageBox::Ok)});
        QVERIFY(GuiUtil::uploadPaste(QStringLiteral("x"), QStringLiteral("a log"), nullptr));
        // The request arriving at "/1/log" shows which service was chosen, as that path belongs to
        // the log service.
        QCOMPARE(m_server.hits(QStringLiteral("/mc/1/log")), 1);
    }

    void anInvalidBaseShowsNothing()
    {
        // The bracket of the IPv6 address is never closed, so no URL can be made of it.
        usePaste(1, QStringLiteral("http://[::1"));
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        const auto result = GuiUtil::uploadPaste(QStringLiteral("x"), QStringLiteral("a log"), nullptr);
        QVERIFY(!result);
        QCOMPARE(result.error(), QStringLiteral("baseURL is not valid"));
        // Gives a box that was only scheduled the time to appear. The Yes in the queue must stay
        // unused, because the address is checked before the user is asked.
        QTest::qWait(50);
        QCOMPARE(answers.answered(), 0);
    }

    // The log service keeps 25000 lines: beyond that the user chooses to cut the middle out.
    void longLogsMayLoseTheirMiddle_data()
    {
        QTest::addColumn<int>("breaks");
        QTest::addColumn<bool>("asked");
        // The test counts line breaks: lines(1, n) has n - 1 of them and the one added at the call
        // makes n. Exactly 25000 still goes through unasked.
        QTest::newRow("25000 line breaks") << 25000 << false;
        QTest::newRow("25001 line breaks") << 25001 << true;
    }
    void longLogsMayLoseTheirMiddle()
    {
        QFETCH(int, breaks);
        QFETCH(bool, asked);
        usePaste(3, logService());
        QString title;
        // The second box is either the truncation question or the finished message. Only the
        // question has a Cancel button, so the handler can serve both rows and notes the title to
        // tell them apart.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), [&](QWidget* widget) {
                                  title = widget->windowTitle();
                                  auto* box = qobject_cast<QMessageBox*>(widget);
                                  box->button(box->button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok)->click();
                              }});
        const auto result = GuiUtil::uploadPaste(QStringLiteral("x"), lines(1, breaks) + QLatin1Char('\n'), nullptr);
        QVERIFY(result);
        QCOMPARE(title, asked ? QStringLiteral("Confirm Truncation") : QStringLiteral("Upload finished"));
        // Cancel at the truncation question ends the whole upload; the full log is not sent
        // instead.
        QCOMPARE(m_server.received().size(), asked ? 0 : 1);
    }

    void truncationKeepsTheHeadAndTheTail()
    {
        usePaste(3, logService());
        QString question;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::click(QMessageBox::Yes, &question),
                              ModalAnswers::click(QMessageBox::Ok)});
        QVERIFY(GuiUtil::uploadPaste(QStringLiteral("x"), lines(1, 30000) + QLatin1Char('\n'), nullptr));
        QVERIFY(question.contains(QStringLiteral("30000")));
        const QString sent = formField(m_server.received().last().body, "content");
        // Log lines are joined by single breaks, so the first run of ten marks the end of the
        // head.
        const qsizetype bannerStart = sent.indexOf(QStringLiteral("\n\n\n\n\n\n\n\n\n\n"));
        QCOMPARE(sent.left(bannerStart), lines(1, 10000));
        QVERIFY(sent.endsWith(QLatin1Char('\n') + lines(15101, 30000) + QLatin1Char('\n')));
        // What lies between head and tail; the last 1 is the break that ends the log.
        const QString banner = sent.mid(bannerStart, sent.size() - bannerStart - lines(15101, 30000).size() - 1);
        const QStringList bannerLines = banner.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(bannerLines.size(), 5);
        QCOMPARE(bannerLines.at(1), QStringLiteral("----------------------- Log truncated ----------------------"));
        for (const QString& line : bannerLines)
            QCOMPARE(line.size(), 60);
        QCOMPARE(banner.count(QLatin1Char('\n')), 25);
    }

    // The service's answer is quoted in the finished box's link, and the box's links open web pages only.
    void theFinishedBoxQuotesTheLink_data()
    {
        QTest::addColumn<QByteArray>("link");
        // The backslash belongs to the JSON, which decodes to a bare quote. Put into the box's
        // HTML as it is, the quote would end the link's attribute and the rest would become bold
        // text.
        QTest::newRow("a quote ends no attribute") << QByteArray("https://x/\\\"><b>y</b>");
        QTest::newRow("a script link") << QByteArray("javascript:alert(1)");
    }
    void theFinishedBoxQuotesTheLink()
    {
        QFETCH(QByteArray, link);
        m_server.serve(QStringLiteral("/evil/1/log"), Reply::ok("{\"success\":true,\"url\":\"" + link + "\"}"));
        usePaste(3, m_server.url(QStringLiteral("/evil")).toString());
        // Catches attempts to open either scheme, so no browser starts and the attempts can be
        // looked at afterwards.
        UrlSpy spy({QStringLiteral("javascript"), QStringLiteral("https")});
        // Starts as true and is cleared only in the handler, so the test fails if the finished box
        // never appears.
        bool bold = true;
        QString href;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), [&](QWidget* widget) {
                                  auto* box = qobject_cast<QMessageBox*>(widget);
                                  // Parses the box's text as rich text, the way a label would, and
                                  // then looks at the result: any bold fragment means that markup
                                  // from the link took effect.
                                  QTextDocument document;
                                  document.setHtml(box->text());
                                  bold = false;
                                  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                                      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                                          bold = bold || fragment.fragment().charFormat().fontWeight() > QFont::Normal;
                                      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                                          if (fragment.fragment().charFormat().isAnchor())
                                              href = fragment.fragment().charFormat().anchorHref();
                                      }
                                  }
                                  // Does what a click on the link does, on whichever label shows
                                  // it.
                                  for (QLabel* label : box->findChildren<QLabel*>())
                                      emit label->linkActivated(href);
                                  box->button(QMessageBox::Ok)->click();
                              }});
        const auto result = GuiUtil::uploadPaste(QStringLiteral("x"), QStringLiteral("a log"), nullptr);
        QVERIFY(result);
        QCOMPARE(answers.answered(), 2);
        QVERIFY(!bold);
        // The expected address is the link with the JSON escape undone, every other character
        // unchanged.
        QCOMPARE(href, QString::fromUtf8(link).replace(QLatin1String("\\\""), QLatin1String("\"")));
        if (link.startsWith("javascript"))
            QVERIFY(spy.opened.isEmpty());
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        // The two failures end differently: a refusal by the service is shown and gives a result
        // without a link, while a blank answer gives an error as well as the box.
        QTest::newRow("the service fails") << 3 << QByteArray("{\"success\":false,\"error\":\"<b>no</b>\"}") << ""
                                           << "returned an error: <b>no</b>";
        QTest::newRow("an empty link") << 0 << QByteArray("  ") << "The upload link is empty"
                                       << "The upload link is empty";
    }
    void failuresAreShown()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QString, shown);
        // Both paths get the same reply, because kind 0 posts to the base itself and kind 3 to
        // "/1/log" below it.
        m_server.serve(QStringLiteral("/fail"), Reply::ok(reply));
        m_server.serve(QStringLiteral("/fail/1/log"), Reply::ok(reply));
        usePaste(kind, m_server.url(QStringLiteral("/fail")).toString());
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        // Applies to that dialog whenever it shows up, outside the order of the queued answers, so
        // it cannot hold up the upload.
        answers.alwaysReject("NetworkJobFailedDialog");
        const auto result = GuiUtil::uploadPaste(QStringLiteral("x"), QStringLiteral("a log"), nullptr);
        if (error.isEmpty()) {
            QVERIFY(result && !*result);
        } else {
            QVERIFY(!result);
            QCOMPARE(result.error(), error);
        }
        // This box does not wait for an answer: it is looked up by its title after the call has
        // returned.
        QMessageBox* box = ModalAnswers::shownBox(QStringLiteral("Failed to upload logs!"));
        QVERIFY(box);
        QVERIFY2(box->text().contains(shown), qPrintable(box->text()));
        // The service's own words are shown as plain text, so "<b>no</b>" appears literally and is
        // not read as markup.
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }

    void anUnreadableFileGivesItsReadError()
    {
        // This call takes a file instead of a text. No answers are queued, as the read fails
        // before any question is asked.
        const auto result =
            GuiUtil::uploadPaste(QStringLiteral("x"), QFileInfo(m_dataDir.filePath(QStringLiteral("missing.log"))), nullptr);
        QVERIFY(!result);
        QVERIFY(result.error().contains(QStringLiteral("missing.log")));
    }

    // Access tokens that mods print and every secret the program holds stay in the program.
    void secretsNeverLeave()
    {
        auto account = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        m_app->accounts()->addAccount(account);
        const AccountData& data = *account->accountData();
        // The client token is made with the account, so it has to be read from it; no fixed text
        // could be searched for.
        const QString clientToken = data.gameToken.extra.value(QStringLiteral("clientToken")).toString();
        const QString session = QStringLiteral("token:%1:%2").arg(data.accessToken(), data.profileId());
        // Four things to hide: a token after a launch argument that belongs to no account here,
        // the session text with the account's token and profile id, the bare client token, and a
        // user name inside a path.
        const QString log =
            QStringLiteral("[main/INFO]: --accessToken eyJabc123 --version 1.20\n(Session is %1)\nclient %2\nC++ in /home/alice/x\n")
                .arg(session, clientToken);

        GuiUtil::setClipboardText(log);
        // Read before the upload, which puts its link on the clipboard and would overwrite the
        // copied text.
        const QString copied = QGuiApplication::clipboard()->text();
        usePaste(3, logService());
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::click(QMessageBox::Ok)});
        QVERIFY(GuiUtil::uploadPaste(QStringLiteral("x"), log, nullptr));
        const QString sent = formField(m_server.received().last().body, "content");
        // The account goes before the checks, because a failing check leaves the function and
        // would leave it to later tests. It was added last, so it has the last index.
        m_app->accounts()->removeAccount(m_app->accounts()->index(m_app->accounts()->count() - 1, 0));
        for (const QString& leaving : {copied, sent}) {
            for (const QString& secret : {QStringLiteral("eyJabc123"), session, clientToken, QStringLiteral("alice")})
                QVERIFY2(!leaving.contains(secret), qPrintable(leaving));
            // Only the user name is replaced, by eight asterisks; the rest of the line stays
            // readable. The plus signs also show that the form encoding kept them.
            QVERIFY(leaving.contains(QStringLiteral("C++ in /home/********/x")));
        }
    }

    void aCancelledChooserStillRemembersWhereItEnded()
    {
        QTemporaryDir start, ended;
        QList<FileChooserRequest> requests;
        // The hook takes the place of the dialog: it sees the request and answers with the chosen
        // paths and the folder the dialog ended in.
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            requests.append(request);
            // No paths means cancelled, but the folder is reported all the same.
            return FileChooserAnswer{{}, ended.path()};
        });
        QVERIFY(GuiUtil::browseForFile("cancel", "Pick", "Jars (*.jar)", start.path(), nullptr).isNull());
        QVERIFY(GuiUtil::browseForFiles("cancel", "Pick", "Jars (*.jar)", start.path(), nullptr).isEmpty());
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].startFolder, start.path());
        QCOMPARE(requests[0].mode, FileChooserRequest::Mode::OneFile);
        QCOMPARE(requests[0].filter, QStringLiteral("Jars (*.jar)"));
        // The second call uses the same key, so it starts where the first one ended, although it
        // names another default and asks for several files.
        QCOMPARE(requests[1].startFolder, ended.path());
        QCOMPARE(requests[1].mode, FileChooserRequest::Mode::Files);
    }

    void aVanishedFolderLeavesTheDialogItsOwnDefault()
    {
        QString remembered;
        {
            // The folder is deleted at the end of this block, and only its path is left.
            QTemporaryDir gone;
            remembered = gone.path();
        }
        QStringList starts;
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            starts.append(request.startFolder);
            return FileChooserAnswer{{}, remembered};
        });
        // The first call gets the vanished path as its default, the second finds it remembered
        // from the first answer. Both have to pass an empty start folder, which leaves the choice
        // to the dialog.
        GuiUtil::browseForFolder("vanished", "Folder", remembered, nullptr);
        GuiUtil::browseForFolder("vanished", "Folder", QString(), nullptr);
        QCOMPARE(starts, QStringList({QString(), QString()}));
    }

    void theSideBarEndsWithTheDefaultFolder()
    {
        QTemporaryDir folder;
        QList<QUrl> sideBar;
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            sideBar = request.sideBar;
            return FileChooserAnswer{{folder.filePath("a.jar")}, folder.path()};
        });
        QCOMPARE(GuiUtil::browseForFile("sidebar", "Pick", {}, folder.path(), nullptr), folder.filePath("a.jar"));
        QVERIFY(!sideBar.isEmpty());
        // The folder given as the default comes last in the side bar, after the usual places such
        // as the home folder.
        QCOMPARE(sideBar.last(), QUrl::fromLocalFile(folder.path()));
        QVERIFY(sideBar.contains(QUrl::fromLocalFile(QDir::homePath())));
    }

    void theRealDialogOpensInTheStartFolderAndRemembersIt()
    {
        QTemporaryDir start;
        QString shown;
        // No hook is set here, so a real QFileDialog opens and is examined while it waits for its
        // answer.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            shown = dialog->directory().absolutePath();
            // Cancelled on purpose: the folder must be remembered without a choice.
            dialog->reject();
        }});
        QVERIFY(GuiUtil::browseForFolder("real", "Folder", start.path(), nullptr).isNull());
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(shown, QDir(start.path()).absolutePath());

        QString next;
        // Now the hook is used just to read the start folder of a second request with the same key
        // and no default.
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            next = request.startFolder;
            return FileChooserAnswer{};
        });
        GuiUtil::browseForFolder("real", "Folder", QString(), nullptr);
        QCOMPARE(next, shown);
    }
};

int main(int argc, char** argv)
{
    // Written out because QTEST_MAIN would make a plain QApplication, while these tests need the
    // program's own class. It is made before the test object and so outlives it.
    Application app(argc, argv);
    GuiUtilTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "GuiUtilTest.moc"
