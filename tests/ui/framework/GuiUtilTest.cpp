#include "ui/framework/GuiUtil.h"

#include "ModalAnswers.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using GuiUtil::FileChooserAnswer;
using GuiUtil::FileChooserRequest;

class GuiUtilTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { GuiUtil::setFileChooserHook({}); }

    void aCancelledChooserStillRemembersWhereItEnded()
    {
        QTemporaryDir start, ended;
        QList<FileChooserRequest> requests;
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            requests.append(request);
            return FileChooserAnswer{{}, ended.path()};
        });
        QVERIFY(GuiUtil::browseForFile("cancel", "Pick", "Jars (*.jar)", start.path(), nullptr).isNull());
        QVERIFY(GuiUtil::browseForFiles("cancel", "Pick", "Jars (*.jar)", start.path(), nullptr).isEmpty());
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].startFolder, start.path());
        QCOMPARE(requests[0].mode, FileChooserRequest::Mode::OneFile);
        QCOMPARE(requests[0].filter, QStringLiteral("Jars (*.jar)"));
        QCOMPARE(requests[1].startFolder, ended.path());
        QCOMPARE(requests[1].mode, FileChooserRequest::Mode::Files);
    }

    void aVanishedFolderLeavesTheDialogItsOwnDefault()
    {
        QString remembered;
        {
            QTemporaryDir gone;
            remembered = gone.path();
        }
        QStringList starts;
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            starts.append(request.startFolder);
            return FileChooserAnswer{{}, remembered};
        });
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
        QCOMPARE(sideBar.last(), QUrl::fromLocalFile(folder.path()));
        QVERIFY(sideBar.contains(QUrl::fromLocalFile(QDir::homePath())));
    }

    void theRealDialogOpensInTheStartFolderAndRemembersIt()
    {
        QTemporaryDir start;
        QString shown;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }});
        QVERIFY(GuiUtil::browseForFolder("real", "Folder", start.path(), nullptr).isNull());
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(shown, QDir(start.path()).absolutePath());

        QString next;
        GuiUtil::setFileChooserHook([&](const FileChooserRequest& request) {
            next = request.startFolder;
            return FileChooserAnswer{};
        });
        GuiUtil::browseForFolder("real", "Folder", QString(), nullptr);
        QCOMPARE(next, shown);
    }
};

QTEST_MAIN(GuiUtilTest)
#include "GuiUtilTest.moc"
