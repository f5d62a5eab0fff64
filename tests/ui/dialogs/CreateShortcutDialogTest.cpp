// The shortcut dialog: where the shortcut goes, the world or server it joins, the account it uses, its
// suggested name, and the desktop entry that comes of it, which gives strangers' names back unchanged.

#include "../../instances/RealGameInstance.h"
#include "../mainwindow/GridTestSupport.h"
#include "DesktopEntryReading.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "filesystem/Shortcuts.h"
#include "instances/MinecraftInstance.h"
#include "ui/dialogs/CreateShortcutDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The first two tests take a shortcut all the way: they write an instance to disk, set the
// dialog's widgets, call createShortcut() and read the desktop entry back as arguments. The third
// looks only at the account list.
class CreateShortcutDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;

    // Needs both the type and the object name to match. A miss gives null, which the callers do
    // not check.
    template <typename T>
    static T* child(QDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    static QPushButton* ok(QDialog& dialog) { return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok); }
    static QStringList itemsOf(QComboBox* box)
    {
        QStringList texts;
        for (int row = 0; row < box->count(); ++row)
            texts.append(box->itemText(row));
        return texts;
    }

    // An instance "id" named "Pack"; with quick play its game can join a world at start.
    MinecraftInstance* makeInstance(const QString& id, bool quickPlay, const QStringList& worlds = {})
    {
        // Puts the files in place first, then lets the launcher's own list load them. Any step
        // that fails gives null, so the tests verify the pointer before they use it.
        const QString root = m_data.path(QStringLiteral("instances/") + id);
        QList<QByteArray> extra;
        if (quickPlay)
            extra.append("{'uid': 'org.test.quickplay', 'version': '1', '+traits': ['feature:is_quick_play_singleplayer']}");
        if (!RealGame::writeInstance(root, QStringLiteral("1.20.1"), "name=Pack\n", extra))
            return nullptr;
        // A folder with a one-byte level.dat is enough to be offered as a world.
        for (const QString& world : worlds) {
            if (!TestSupport::writeFile(root + QStringLiteral("/minecraft/saves/") + world + QStringLiteral("/level.dat"), "L"))
                return nullptr;
        }
        // The files were written behind the list's back, so it has to read the folder again before
        // the id can be found.
        m_data.list()->loadList();
        auto* instance = qobject_cast<MinecraftInstance*>(m_data.list()->getInstanceById(id));
        // Loads the pack's components without the network; the quick play trait sits in one of
        // them.
        if (!instance || !instance->getPackProfile()->reload(Net::Mode::Offline))
            return nullptr;
        return instance;
    }

    // The arguments of the one desktop entry on the desktop, read as a desktop reads them.
    static QStringList desktopEntryArguments(QByteArray* text = nullptr)
    {
        const QDir desktop(FS::getDesktopDir());
        const QStringList entries = desktop.entryList({QStringLiteral("*.desktop")}, QDir::Files);
        // A wrong number of entries is returned as text, such as "(0 entries)", so that the
        // caller's comparison fails and shows the count.
        if (entries.size() != 1)
            return {QStringLiteral("(%1 entries)").arg(entries.size())};
        if (text)
            *text = TestSupport::readFile(desktop.filePath(entries.first()));
        // The first argument is the program itself, which the tests do not compare.
        return DesktopEntryReading::execArguments(DesktopEntryReading::readEntry(desktop.filePath(entries.first()))).mid(1);
    }

    // The test's data folder is not the one a plain start opens: every shortcut made here names it.
    static QStringList ownDataFolder() { return {QStringLiteral("--dir"), QDir(launcherApplication()->dataRoot()).absolutePath()}; }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_data.prepare(m_work));
        AccountList* accounts = launcherApplication()->accounts();
        accounts->addAccount(MinecraftAccount::createOffline(QStringLiteral("Alex")));
        accounts->addAccount(MinecraftAccount::createOffline(QStringLiteral("Steve")));
        // Alex is the default, so a test that picks row 1, Steve, really asks for another account.
        accounts->setDefaultAccount(accounts->at(0));
    }

    void init()
    {
        // Runs before each test: desktopEntryArguments() accepts exactly one entry, so those of an
        // earlier test must be gone.
        QDir(FS::getDesktopDir()).removeRecursively();
        QVERIFY(QDir().mkpath(FS::getDesktopDir()));
    }

    void withoutWorldsTheServerIsTheTarget()
    {
        // The instance has a world but no quick play, so the world choice is hidden for want of
        // the trait and not for want of worlds.
        MinecraftInstance* instance = makeInstance(QStringLiteral("plain"), false, {QStringLiteral("Farm")});
        QVERIFY(instance);
        CreateShortcutDialog dialog(instance);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Instance Shortcut"));
        auto* targets = child<QComboBox>(dialog, "saveTargetSelectionBox");
        QCOMPARE(itemsOf(targets), (QStringList{"Desktop", "Applications", "Other..."}));
        QVERIFY(child<QRadioButton>(dialog, "serverTarget")->isChecked());
        // isHidden() is asked because the dialog is never shown here; isVisible() would be false
        // for all of its widgets.
        QVERIFY(child<QRadioButton>(dialog, "serverTarget")->isHidden());
        QVERIFY(child<QRadioButton>(dialog, "worldTarget")->isHidden());
        QVERIFY(!child<QLabel>(dialog, "serverLabel")->isHidden());
        QCOMPARE(child<QLabel>(dialog, "serverLabel")->text(), QStringLiteral("Server Address:"));
        QVERIFY(ok(dialog)->isEnabled());
        auto* name = child<QLineEdit>(dialog, "instNameTextBox");
        QCOMPARE(name->placeholderText(), QStringLiteral("Pack"));

        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        // A target is now wanted but the address is still empty, so OK waits for one.
        QVERIFY(!ok(dialog)->isEnabled());
        child<QLineEdit>(dialog, "serverAddressBox")->setText(QStringLiteral("play.example.org"));
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(name->placeholderText(), QStringLiteral("Pack - Server play.example.org"));

        child<QCheckBox>(dialog, "overrideAccountCheckbox")->setChecked(true);
        child<QComboBox>(dialog, "accountSelectionBox")->setCurrentIndex(1);
        QString told;
        // Must stand before createShortcut(), whose message box would otherwise wait for a user.
        // The box's text is put into "told".
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Ok, &told)});
        dialog.createShortcut();
        QCOMPARE(told, QStringLiteral("Created a shortcut to this server on your desktop!"));
        QCOMPARE(desktopEntryArguments(),
                 (QStringList{"--launch", instance->uuid(), "--server", "play.example.org", "--profile", "Steve"} + ownDataFolder()));
        QVERIFY(QFileInfo::exists(instance->instanceRoot() + QStringLiteral("/icon.ico")));
    }

    void worldsAreOfferedWithQuickPlay()
    {
        // Listed after "Island" in any order of folder names.
        const QString stranger = QStringLiteral("z \"b\" %c\nd");
        MinecraftInstance* instance = makeInstance(QStringLiteral("quick"), true, {QStringLiteral("Island"), stranger});
        QVERIFY(instance);
        CreateShortcutDialog dialog(instance);
        QVERIFY(!child<QRadioButton>(dialog, "worldTarget")->isHidden());
        auto* worlds = child<QComboBox>(dialog, "worldSelectionBox");
        QCOMPARE(worlds->count(), 2);
        // Only the start and the middle are compared, as the rest of the text varies with the
        // world and its date.
        QVERIFY2(worlds->itemText(0).startsWith(QStringLiteral("Island [")), qPrintable(worlds->itemText(0)));
        QVERIFY(worlds->itemText(0).contains(QStringLiteral("] - Last Played: ")));

        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        QVERIFY(!ok(dialog)->isEnabled());
        // The server was still the chosen target, with no address. Switching to worlds enables OK
        // at once, as the first world is already selected.
        child<QRadioButton>(dialog, "worldTarget")->setChecked(true);
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(), QStringLiteral("Pack - Island"));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("create-shortcut"), dialog.size());
        QVERIFY(!picture.isNull());
        worlds->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(), QStringLiteral("Pack - ") + stranger);
        // A typed name takes the place of the suggested one, which would carry the strange world
        // name and its line break.
        child<QLineEdit>(dialog, "instNameTextBox")->setText(QStringLiteral("Strange"));

        ModalAnswers answers({ModalAnswers::click(QMessageBox::Ok)});
        dialog.createShortcut();
        QByteArray text;
        QCOMPARE(desktopEntryArguments(&text), (QStringList{"--launch", instance->uuid(), "--world", stranger} + ownDataFolder()));
        const QList<QByteArray> lines = text.trimmed().split('\n');
        // A group header starts with "[" and an entry has "=". A raw line break from the world
        // name would split the Exec line, and this catches a tail that has neither.
        QVERIFY2(std::all_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith('[') || line.contains('='); }),
                 text.constData());

        // Without the target box it is a plain launch again.
        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(false);
        // init() runs only between tests, so the first entry is cleared by hand before the second
        // is made.
        QDir(FS::getDesktopDir()).removeRecursively();
        QDir().mkpath(FS::getDesktopDir());
        ModalAnswers again({ModalAnswers::click(QMessageBox::Ok)});
        dialog.createShortcut();
        QCOMPARE(desktopEntryArguments(), (QStringList{"--launch", instance->uuid()} + ownDataFolder()));
    }

    void accountsInUseAreMarkedButPassedByName()
    {
        MinecraftInstance* instance = makeInstance(QStringLiteral("accounts"), false);
        QVERIFY(instance);
        MinecraftAccountPtr steve = launcherApplication()->accounts()->at(1);
        // Steve counts as in use for as long as this object lives. The dialog reads that while it
        // is built, so the mark may be dropped right after.
        auto use = std::make_unique<ScopedUse>(steve.get());
        CreateShortcutDialog dialog(instance);
        use.reset();
        auto* accounts = child<QComboBox>(dialog, "accountSelectionBox");
        QCOMPARE(itemsOf(accounts), (QStringList{"Alex", "Steve (in use)"}));
        QCOMPARE(accounts->currentIndex(), 0);
        // The shown text carries "(in use)", but the item's data keeps the bare name, which is
        // what a shortcut has to pass on.
        QCOMPARE(accounts->itemData(1).toString(), QStringLiteral("Steve"));
        QVERIFY(!child<QWidget>(dialog, "accountOptionsGroup")->isEnabled());
        child<QCheckBox>(dialog, "overrideAccountCheckbox")->setChecked(true);
        QVERIFY(child<QWidget>(dialog, "accountOptionsGroup")->isEnabled());
    }
};

// Application comes first because the tests reach the accounts and the data folder through
// launcherApplication().
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    CreateShortcutDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CreateShortcutDialogTest.moc"
