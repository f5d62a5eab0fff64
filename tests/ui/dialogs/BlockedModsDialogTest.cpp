// The files a pack may not download, as the user is asked for them: each with its page, hash and whether a
// copy was found; dropped files are matched by name or hash, and the dialog accepts once all are found.

#include "../mainwindow/GridTestSupport.h"
#include "FileFixtures.h"
#include "Screenshot.h"
#include "modpacks/BlockedMod.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "utils/Hashing.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

BlockedMod record(const QString& name, const QByteArray& content)
{
    BlockedMod mod;
    mod.name = name;
    mod.websiteUrl =
        QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/%1/download/%2").arg(name.section('.', 0, 0)).arg(qHash(name) % 10000);
    mod.hash = content.isEmpty() ? QString() : Hashing::hash(content, Hashing::Algorithm::Sha1);
    mod.targetFolder = QStringLiteral("mods");
    return mod;
}

void drop(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData mime;
    mime.setUrls(urls);
    // A drop reaches only the widget that took the drag as it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QPushButton* buttonNamed(QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

}  // namespace

class BlockedModsDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;

    QString path(const QString& relative) const { return m_data.path(relative); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("DownloadsDir"), path("Downloads"));
        m_data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), false);
    }

    void listsEachFileWithItsPageAndHash()
    {
        QList<BlockedMod> mods{record("create-1.0.jar", "create"), record("<b>odd</b>.jar", QByteArray())};
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"), QStringLiteral("Get them<br/>by hand."), mods, "sha1");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Blocked mods found"));
        auto* listing = dialog.findChild<QTextBrowser*>();
        const QString text = listing->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("create-1.0.jar")), qPrintable(text));
        QVERIFY(text.contains(mods.first().websiteUrl));
        QVERIFY(text.contains(QStringLiteral("Hash: ") + mods.first().hash));
        QCOMPARE(text.count(QStringLiteral("Not found")), 2);
        // A name from the platform shows as written.
        QVERIFY(text.contains(QStringLiteral("<b>odd</b>.jar")));
        QVERIFY(listing->toHtml().contains(QStringLiteral("href=\"") + mods.first().websiteUrl));
        // Its links go through the filter, which opens only web pages.
        QVERIFY(!listing->openLinks() && !listing->openExternalLinks());
        QVERIFY(buttonNamed(dialog, QStringLiteral("Skip")));
        QVERIFY(buttonNamed(dialog, QStringLiteral("Cancel")));
    }

    void droppedFilesAreMatchedAndTheDialogAcceptsWhenAllAreFound()
    {
        QVERIFY(TestSupport::writeFile(path("elsewhere/download (1).jar"), "create"));
        QVERIFY(TestSupport::writeFile(path("elsewhere/JEI_1.0.JAR"), "anything"));
        QVERIFY(TestSupport::writeFile(path("elsewhere/wrong.jar"), "wrong"));
        QList<BlockedMod> mods{record("create-1.0.jar", "create"), record("jei-1.0.jar", QByteArray())};
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"), QString(), mods, "sha1");
        dialog.show();
        drop(&dialog, {path("elsewhere/wrong.jar"), path("elsewhere/download (1).jar")});
        QTRY_VERIFY(mods.at(0).matched);
        QCOMPARE(mods.at(0).localPath, path("elsewhere/download (1).jar"));
        QVERIFY(!mods.at(0).move);
        QVERIFY(!mods.at(1).matched);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Found at ") + mods.at(0).localPath));
        // Without a hash to check, the name decides, loosely.
        drop(&dialog, {path("elsewhere/JEI_1.0.JAR")});
        QTRY_VERIFY(mods.at(1).matched);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void aFileFromTheDownloadsFolderIsMovedWhenTheSettingsSaySo_data()
    {
        QTest::addColumn<bool>("moveSetting");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("move");
        QTest::newRow("downloads, moving on") << true << "Downloads" << true;
        QTest::newRow("downloads, moving off") << false << "Downloads" << false;
        QTest::newRow("elsewhere, moving on") << true << "Downloads-old" << false;
    }
    void aFileFromTheDownloadsFolderIsMovedWhenTheSettingsSaySo()
    {
        QFETCH(bool, moveSetting);
        QFETCH(QString, folder);
        QFETCH(bool, move);
        m_data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), moveSetting);
        QVERIFY(TestSupport::writeFile(path(folder + "/a.jar"), "a"));
        QList<BlockedMod> mods{record("a.jar", "a")};
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        dialog.addFile(path(folder + "/a.jar"));
        QTRY_VERIFY(mods.first().matched);
        QCOMPARE(mods.first().move, move);
    }

    void skipGoesOnWithoutTheMissingOnesAndCancelStops()
    {
        QList<BlockedMod> mods{record("a.jar", "a")};
        BlockedModsDialog skipped(nullptr, QString(), QString(), mods, "sha1");
        buttonNamed(skipped, QStringLiteral("Skip"))->click();
        QCOMPARE(skipped.result(), int(QDialog::Accepted));
        BlockedModsDialog cancelled(nullptr, QString(), QString(), mods, "sha1");
        buttonNamed(cancelled, QStringLiteral("Cancel"))->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(!mods.first().matched);
    }

    void picture()
    {
        QVERIFY(TestSupport::writeFile(path("Downloads/jei-1.20.1-15.2.0.jar"), "jei"));
        QList<BlockedMod> mods{record("create-1.20.1-0.5.1.jar", "create"), record("jei-1.20.1-15.2.0.jar", "jei"),
                               record("journeymap-1.20.1-5.9.18.jar", "journeymap")};
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"),
                                 QStringLiteral("The following files are not available for download in third party launchers.<br/>You will "
                                                "need to manually download them and add them to the instance."),
                                 mods, "sha1");
        dialog.addFile(path("Downloads/jei-1.20.1-15.2.0.jar"));
        QTRY_VERIFY(mods.at(1).matched);
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("blocked-mods-dialog"), QSize(800, 500));
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(0, 0, 800, 200), picture.pixelColor(2, 2)));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    BlockedModsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "BlockedModsDialogTest.moc"
