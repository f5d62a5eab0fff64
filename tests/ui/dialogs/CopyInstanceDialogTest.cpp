// The copy dialog: its name and group, the content boxes with "Select all", and the link and clone boxes
// whose offers follow the source's file system and each other.

#include "../mainwindow/GridTestSupport.h"
#include "Screenshot.h"
#include "XfsVolume.h"
#include "filesystem/FilesystemInfo.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "ui/dialogs/CopyInstanceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The boxes that "Select all" governs. Their order differs from that of flags(), where copySaves
// comes before keepPlaytime, so the two lists must not be matched by index.
const QStringList contentBoxes{"keepPlaytimeCheckbox",    "copySavesCheckbox",   "copyGameOptionsCheckbox", "copyResPacksCheckbox",
                               "copyShaderPacksCheckbox", "copyServersCheckbox", "copyModsCheckbox",        "copyScreenshotsCheckbox"};

// Flattens the options into one list, so that a single comparison covers them all. Positions 0 to
// 7 are the contents; 8 to 12 are symbolic links, recursive, hard links, saves not linked, and
// clone. The tests cut the list at 8 with mid(), so a new content flag would move that border.
QList<bool> flags(const InstanceCopyPrefs& p)
{
    return {p.copySaves,       p.keepPlaytime,  p.copyGameOptions, p.copyResPacks, p.copyShaderPacks, p.copyServers, p.copyMods,
            p.copyScreenshots, p.symbolicLinks, p.recursiveLink,   p.hardLinks,    p.dontLinkSaves,   p.useClone};
}

}  // namespace

// initTestCase() fills the fixtures once for the whole run. The tests then open their own dialogs
// on the instance "src", apart from the clone test, which builds an instance in a folder of the
// file system in question.
class CopyInstanceDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    // Its path is empty when no such volume could be had; skipReason() then says why.
    std::unique_ptr<TestSupport::XfsVolume> m_xfs;
    // Stays null unless /dev/shm is a writable tmpfs. QTemporaryDir removes the folder when the
    // test object goes.
    std::unique_ptr<QTemporaryDir> m_shm;

    static QCheckBox* box(QDialog& dialog, const QString& name) { return dialog.findChild<QCheckBox*>(name); }
    static QPushButton* ok(QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
    static QString cloneLabel(QDialog& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("cloneSupportedLabel"))->text(); }

    // An instance whose folder lies in the given folder, for the file system probe.
    std::unique_ptr<MinecraftInstance> instanceIn(const QString& folder)
    {
        const QString root = QDir(folder).filePath(QStringLiteral("probe"));
        QDir().mkpath(root);
        // The instance is not entered in the shared list. The caller owns it and must keep it
        // alive for as long as a dialog uses it.
        return std::make_unique<MinecraftInstance>(m_data.settings(), std::make_unique<INISettingsObject>(root + "/instance.cfg"), root);
    }

    // Found by its id on each call, so it needs initTestCase() to have added "src".
    BaseInstance* source() const { return m_data.list()->getInstanceById(QStringLiteral("src")); }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_data.prepare(m_work));
        // The markup in the name is deliberate test data: the dialog must hand "<b>Survival</b>"
        // back as plain text, tags included.
        QVERIFY(m_data.addInstance(QStringLiteral("src"), QStringLiteral("<b>Survival</b>"), QStringLiteral("Worlds")));
        QVERIFY(m_data.addInstance(QStringLiteral("other"), QStringLiteral("Other"), QStringLiteral("Modded")));
        m_xfs = std::make_unique<TestSupport::XfsVolume>(m_work);
        const QString shm = QStringLiteral("/dev/shm");
        // Both tests are needed: the folder may be missing or read-only, or another file system
        // may be mounted there, and then the label expected for tmpfs would be wrong.
        if (QFileInfo(shm).isWritable() && FS::statFS(shm).fsTypeName.compare(QLatin1String("tmpfs"), Qt::CaseInsensitive) == 0)
            m_shm = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/quor-copy-XXXXXX"));
    }

    void opensWithEverythingCopiedAndNothingLinked()
    {
        CopyInstanceDialog dialog(source());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Copy Instance"));
        for (const QString& name : contentBoxes)
            QVERIFY2(box(dialog, name)->isChecked(), qPrintable(name));
        QVERIFY(box(dialog, "selectAllCheckbox")->isChecked());
        QVERIFY(!box(dialog, "recursiveLinkCheckbox")->isEnabled());
        QVERIFY(!box(dialog, "dontLinkSavesCheckbox")->isEnabled());
        QVERIFY(!box(dialog, "symbolicLinksCheckbox")->isChecked());
        QCOMPARE(dialog.instName(), QStringLiteral("<b>Survival</b>"));
        QCOMPARE(dialog.instGroup(), QStringLiteral("Worlds"));
        // An untouched dialog must give the same options as a default InstanceCopyPrefs, so a
        // changed default on either side shows up here.
        QCOMPARE(flags(dialog.getChosenOptions()), flags(InstanceCopyPrefs()));

        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("instNameTextBox"));
        // Blanks alone do not count as a name. Blanks around one are cut off, so " Copy " comes
        // back as "Copy".
        name->setText(QStringLiteral("   "));
        QVERIFY(!ok(dialog)->isEnabled());
        name->setText(QStringLiteral(" Copy "));
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(dialog.instName(), QStringLiteral("Copy"));
        auto* group = dialog.findChild<QComboBox*>(QStringLiteral("groupBox"));
        // The first entry stands for no group: its text is empty, and the placeholder is what the
        // user sees.
        group->setCurrentIndex(0);
        QCOMPARE(group->lineEdit()->placeholderText(), QStringLiteral("No group"));
        QCOMPARE(dialog.instGroup(), QString());
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("copy-instance"));
        QVERIFY(!picture.isNull());
    }

    void contentBoxesAndSelectAll()
    {
        CopyInstanceDialog dialog(source());
        // One box off takes "Select all" off with it, but that must not run back and clear the
        // other seven.
        box(dialog, "copyModsCheckbox")->setChecked(false);
        QVERIFY(!box(dialog, "selectAllCheckbox")->isChecked());
        QVERIFY(box(dialog, "copySavesCheckbox")->isChecked());
        box(dialog, "copyModsCheckbox")->setChecked(true);
        QVERIFY(box(dialog, "selectAllCheckbox")->isChecked());
        box(dialog, "selectAllCheckbox")->setChecked(false);
        for (const QString& name : contentBoxes)
            QVERIFY2(!box(dialog, name)->isChecked(), qPrintable(name));
        // Only the eight content flags are looked at; the link flags are not governed by "Select
        // all".
        QCOMPARE(flags(dialog.getChosenOptions()).mid(0, 8), QList<bool>(8, false));

        // Saves that are not copied are not copied instead of linked either.
        box(dialog, "selectAllCheckbox")->setChecked(true);
        // Hard links come first because "dontLinkSaves" is offered only while a kind of link is
        // chosen.
        box(dialog, "hardLinksCheckbox")->setChecked(true);
        box(dialog, "dontLinkSavesCheckbox")->setChecked(true);
        QVERIFY(dialog.getChosenOptions().dontLinkSaves);
        // With the saves left out there is nothing to exempt from linking, so the box and the
        // option must both be cleared.
        box(dialog, "copySavesCheckbox")->setChecked(false);
        QVERIFY(!box(dialog, "dontLinkSavesCheckbox")->isChecked());
        QVERIFY(!dialog.getChosenOptions().dontLinkSaves);
        QVERIFY(!dialog.getChosenOptions().copySaves);
    }

    void linkBoxesRuleEachOther()
    {
        CopyInstanceDialog dialog(source());
        // The link boxes depend on the file system below the source instance. Where it has no
        // links the checks have no meaning, and the test is skipped.
        if (!FS::canLinkOnFS(FS::statFS(source()->instanceRoot()).fsType))
            QSKIP("the test folder cannot hold links");
        QCheckBox* hard = box(dialog, "hardLinksCheckbox");
        QCheckBox* symbolic = box(dialog, "symbolicLinksCheckbox");
        QCheckBox* recursive = box(dialog, "recursiveLinkCheckbox");
        QCheckBox* saves = box(dialog, "dontLinkSavesCheckbox");

        // Hard links imply the recursive mode, so that box is ticked and locked, while symbolic
        // links and clones are shut out.
        hard->setChecked(true);
        QVERIFY(recursive->isChecked());
        QVERIFY(!recursive->isEnabled());
        QVERIFY(saves->isEnabled());
        QVERIFY(!symbolic->isEnabled());
        QVERIFY(!box(dialog, "useCloneCheckbox")->isEnabled());
        saves->setChecked(true);
        // Eight contents are on, then symbolic off, recursive on, hard on, saves not linked on,
        // clone off.
        QCOMPARE(flags(dialog.getChosenOptions()),
                 (QList<bool>{true, true, true, true, true, true, true, true, false, true, true, true, false}));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("copy-instance-hardlinks"));
        QVERIFY(!picture.isNull());

        // The dependent boxes must lose their ticks as well as be disabled, or the options would
        // still carry a recursive link without any link.
        hard->setChecked(false);
        QVERIFY(!recursive->isEnabled() && !recursive->isChecked());
        QVERIFY(!saves->isEnabled() && !saves->isChecked());
        QVERIFY(!dialog.getChosenOptions().recursiveLink);
        QVERIFY(!dialog.getChosenOptions().dontLinkSaves);

        symbolic->setChecked(true);
        QVERIFY(!hard->isEnabled());
        QVERIFY(!box(dialog, "useCloneCheckbox")->isEnabled());
        // Unlike with hard links, the recursive mode is now the user's own choice: enabled, but
        // not ticked.
        QVERIFY(recursive->isEnabled() && !recursive->isChecked());
        recursive->setChecked(true);
        QCOMPARE(flags(dialog.getChosenOptions()).mid(8), (QList<bool>{true, true, false, false, false}));
        // Recursive was ticked by hand above; it has to fall with the symbolic links, which the
        // five false flags below confirm.
        symbolic->setChecked(false);
        QVERIFY(hard->isEnabled());
        QVERIFY(ok(dialog)->icon().isNull());
        QCOMPARE(flags(dialog.getChosenOptions()).mid(8), QList<bool>(5, false));
    }

    void cloneLabelFollowsTheFileSystem_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("cloneOffered");
        // The volume's reported name is matched loosely: "ext4" is the kind "EXT".
        if (FS::statFS(m_work).fsTypeName == QLatin1String("ext4"))
            QTest::newRow("ext4") << m_work << "Reflinks aren't supported on EXT" << false;
        // The pointer is tested first since it may be null, and isValid() is false when the
        // temporary folder could not be made.
        if (m_shm && m_shm->isValid())
            QTest::newRow("tmpfs") << m_shm->path() << "Reflinks aren't supported on UNKNOWN" << false;
        // Rows exist only for the file systems at hand, so their number differs between machines.
        // A missing xfs row is reported instead of failing.
        if (!m_xfs->path().isEmpty())
            QTest::newRow("xfs") << m_xfs->path() << "Reflinks are supported on XFS" << true;
        else
            qInfo() << "xfs row left out:" << m_xfs->skipReason();
    }

    void cloneLabelFollowsTheFileSystem()
    {
        QFETCH(QString, folder);
        QFETCH(QString, label);
        QFETCH(bool, cloneOffered);
        // Declared before the dialog, so it is destroyed after it.
        auto instance = instanceIn(folder);
        CopyInstanceDialog dialog(instance.get());
        QCOMPARE(cloneLabel(dialog), label);
        QCheckBox* clone = box(dialog, "useCloneCheckbox");
        QCOMPARE(clone->isEnabled(), cloneOffered);
        if (!cloneOffered) {
            // setChecked() works on a disabled box too, so the options must leave the clone out
            // even when the box is ticked by code.
            clone->setChecked(true);
            QVERIFY(!dialog.getChosenOptions().useClone);
            return;
        }
        // A clone excludes both kinds of link; unticking it must offer them again.
        clone->setChecked(true);
        QVERIFY(dialog.getChosenOptions().useClone);
        QVERIFY(!box(dialog, "symbolicLinksCheckbox")->isEnabled());
        QVERIFY(!box(dialog, "hardLinksCheckbox")->isEnabled());
        clone->setChecked(false);
        QVERIFY(box(dialog, "symbolicLinksCheckbox")->isEnabled());
        QVERIFY(box(dialog, "hardLinksCheckbox")->isEnabled());
    }
};

// Written out instead of QTEST_MAIN because the tests need the launcher's Application and not a
// plain QApplication. The test object is made after it and so destroyed before it, and the icon
// theme is set before any dialog opens.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    CopyInstanceDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CopyInstanceDialogTest.moc"
