/*
 * Creates instance shortcuts on the desktop, in the applications menu, at a place picked in a file
 * dialog and at a given path, and checks what each attempt leaves behind. Before each test, init()
 * prepares a data folder with two icons and one opened instance. A test then fills in a Shortcut,
 * calls one create function and compares the desktop entry, the shortcuts registered on the
 * instance and the message boxes shown. Dialogs and boxes are answered by handlers that must be
 * installed before the call. Icons are told apart by colour: green is grass, gray is iron.
 */
#include "InstanceTestSupport.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/FileOps.h"
#include "filesystem/Shortcuts.h"
#include "instances/ShortcutUtils.h"
#include "services/IconList.h"

#include "DesktopEntryReading.h"
#include "ModalAnswers.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using InstanceTests::DataDir;

namespace {

// What a message box showed, copied out so that a test can compare it after the box has closed.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Records the message box and closes it with its only button.
ModalAnswers::Handler record(QList<Box>& boxes)
{
    // The list is captured by reference and has to outlive the handler, so the tests declare it
    // before their ModalAnswers. A widget that is no message box is left alone and not recorded.
    return [&boxes](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        // Copied before the click, because the click closes the box and lets the waiting call go
        // on.
        boxes.append({box->windowTitle(), box->text(), box->icon()});
        box->buttons().value(0)->click();
    };
}

// Writes a 32x32 PNG of a single colour, making the parent folder first. False means that either
// step failed.
bool writeImage(const QString& path, const QColor& colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

// Point (32, 32) is the middle of the 64x64 icon that desktopShortcut() expects. A file that
// cannot be read gives an invalid colour, which equals neither green nor gray, so the comparison
// in the test fails.
QColor centreOf(const QString& icoPath)
{
    const QImage image(icoPath, "ICO");
    return image.isNull() ? QColor() : image.pixelColor(32, 32);
}

}  // namespace

class ShortcutUtilsTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    // The environment in m_data keeps a plain pointer to this list. Members are destroyed in
    // reverse order, so the instance goes first, then the icons, then the data folder.
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<MinecraftInstance> m_instance;

    // An instance in a folder whose name needs quoting on a command line.
    QString root() const { return m_data.path(QStringLiteral("instances/My Pack $1 \"q\"")); }

    // The default name holds a colon to show the two uses of a name: the entry and the
    // registration keep "My:Pack", while the proposed or created file is called "My-Pack". The
    // icon key stays unset, which leaves the choice to the instance's own key.
    ShortcutUtils::Shortcut shortcut(const QString& name = QStringLiteral("My:Pack")) const
    {
        ShortcutUtils::Shortcut made;
        made.instance = m_instance.get();
        made.name = name;
        made.targetString = QStringLiteral("instance");
        return made;
    }

    // Has to build the same path as the code being tested: init() clears it, the menu test looks
    // for its entry there and a failure row blocks it with a plain file.
    static QString applicationsFolder()
    {
        return FS::getApplicationsDir() + QLatin1Char('/') + BuildConfig.launcherDisplayName + QStringLiteral(" Instances");
    }

    // Calls the list's handler directly, so a test need not depend on when a folder notification
    // arrives.
    void rescanIcons() const { m_icons->directoryChanged(m_data.path(QStringLiteral("icons"))); }

private Q_SLOTS:
    void init()
    {
        // The instance of the previous test is released before the data folder it was opened from
        // is prepared again.
        m_instance.reset();
        QVERIFY(m_data.prepare());
        QVERIFY(writeImage(m_data.path(QStringLiteral("icons/grass.png")), Qt::green));
        QVERIFY(writeImage(m_data.path(QStringLiteral("icons/iron.png")), Qt::gray));
        m_icons = std::make_unique<IconList>(QStringList(), m_data.path(QStringLiteral("icons")));
        // Replacing m_icons destroyed the list of the previous test, so the environment's plain
        // pointer has to be renewed before anything looks up an icon.
        m_data.environment().iconList = m_icons.get();
        // With iconKey=iron, a shortcut without a key of its own is expected to turn out gray.
        QVERIFY(InstanceTests::writeInstance(root(), "name=My Pack\niconKey=iron\n"));
        m_instance = m_data.open(root());
        QVERIFY(FS::deletePath(FS::getDesktopDir()));
        // Besides old entries, this clears the plain file that the "applications" row of
        // failures() puts at this very path.
        QVERIFY(FS::deletePath(applicationsFolder()));
    }

    // The entry starts this program on the instance's UUID with the extra arguments, each one whole
    // however it is spelt, and shows the icon written into the instance's folder.
    void desktopShortcut_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("dataFolder");  // what a start needs to open the data folder
        QTest::newRow("instance") << QStringList() << "instance" << QStringList();
        // The space, dollar sign, backticks, quotes and percent sign each have a meaning on a
        // shell or Exec line, so the argument comes back whole only if all of them are escaped.
        QTest::newRow("world") << QStringList{"--world", "My World $HOME `x` \"q\" 100%"} << "world" << QStringList();
        QTest::newRow("server") << QStringList{"--server", "play.example.org:25565", "--profile", "Some One"} << "server" << QStringList();
        QTest::newRow("instance of a data folder of its own") << QStringList() << "instance" << QStringList{"--dir", "/data/My Games"};
        QTest::newRow("world of a data folder of its own")
            << QStringList{"--world", "New World"} << "world" << QStringList{"--dir", "/data/My Games"};
    }
    void desktopShortcut()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, target);
        QFETCH(QStringList, dataFolder);
        m_data.environment().dataArguments = dataFolder;
        // A failing check returns from the function at once, so a guard rather than a last
        // statement takes the arguments out of the shared environment.
        const auto plainAgain = qScopeGuard([this] { m_data.environment().dataArguments.clear(); });
        auto made = shortcut();
        made.extraArgs = extra;
        made.targetString = target;
        made.target = ShortcutTarget::Desktop;
        QList<Box> boxes;
        // Installed before the call, since the box is modal and the call waits until it is closed.
        ModalAnswers answers({record(boxes)});
        QVERIFY(ShortcutUtils::createInstanceShortcutOnDesktop(made));

        const QString file = FS::getDesktopDir() + QStringLiteral("/My-Pack.desktop");
        QCOMPARE(m_instance->shortcuts(), (QList<ShortcutData>{{"My:Pack", file, ShortcutTarget::Desktop}}));
        const auto entry = DesktopEntryReading::readEntry(file);
        QCOMPARE(entry.value("Name"), QStringLiteral("My:Pack"));
        // The order matters as well: program, --launch and UUID, then the extra arguments, then
        // the data folder. The last row ends in --world, "New World", --dir, "/data/My Games".
        QCOMPARE(DesktopEntryReading::execArguments(entry),
                 QStringList({QCoreApplication::applicationFilePath(), "--launch", m_instance->uuid()}) + extra + dataFolder);
        // Deleting the instance still finds it as one of its own.
        QVERIFY(FS::isShortcutTo(file, QCoreApplication::applicationFilePath(), {QStringLiteral("--launch"), m_instance->uuid()}));
        const QString icon = root() + QStringLiteral("/icon.ico");
        // The instance's folder has quotes and a dollar sign in its name, so the value is
        // unescaped before it is compared with the real path.
        QCOMPARE(DesktopEntryReading::unescapeValue(entry.value("Icon")), icon);
        // The source images are 32x32, so this size also shows that the icon was scaled up.
        QCOMPARE(QImage(icon, "ICO").size(), QSize(64, 64));
        QCOMPARE(centreOf(icon), QColor(Qt::gray));

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Create Shortcut"));
        QCOMPARE(boxes.first().icon, QMessageBox::Information);
        // The target string goes into the sentence: "world" gives "Created a shortcut to this
        // world on your desktop!".
        QCOMPARE(boxes.first().text, QStringLiteral("Created a shortcut to this %1 on your desktop!").arg(target));
    }

    // The rows fix the order of choice. A key on the shortcut beats the instance's key, an empty
    // one falls back to the instance's, and a key that no icon has ends at grass.
    void iconKeyOfTheShortcutOrTheGrassIcon_data()
    {
        QTest::addColumn<QString>("instanceKey");
        QTest::addColumn<QString>("shortcutKey");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("the shortcut's own") << "iron"
                                            << "grass" << QColor(Qt::green);
        QTest::newRow("unknown key") << "no-such-icon" << QString() << QColor(Qt::green);
        QTest::newRow("the instance's") << "iron" << QString() << QColor(Qt::gray);
    }
    void iconKeyOfTheShortcutOrTheGrassIcon()
    {
        QFETCH(QString, instanceKey);
        QFETCH(QString, shortcutKey);
        QFETCH(QColor, colour);
        m_instance->setIconKey(instanceKey);
        auto made = shortcut();
        made.iconKey = shortcutKey;
        // The path is given without an ending, and the registered file is menu/pack.desktop. No
        // modal answers are installed, as this call is expected to succeed without a box.
        QVERIFY(ShortcutUtils::createInstanceShortcut(made, m_data.path(QStringLiteral("menu/pack"))));
        QCOMPARE(centreOf(root() + QStringLiteral("/icon.ico")), colour);
        QCOMPARE(m_instance->shortcuts().size(), 1);
        QCOMPARE(m_instance->shortcuts().first().filePath, m_data.path(QStringLiteral("menu/pack.desktop")));
    }

    void applicationsMenuShortcut()
    {
        // A slash in the name must not turn into a subfolder: "Pack/One" becomes the file
        // Pack-One.desktop, while the registered name keeps the slash.
        auto made = shortcut(QStringLiteral("Pack/One"));
        made.target = ShortcutTarget::ApplicationsMenu;
        QList<Box> boxes;
        ModalAnswers answers({record(boxes)});
        QVERIFY(ShortcutUtils::createInstanceShortcutInApplications(made));
        const QString file = applicationsFolder() + QStringLiteral("/Pack-One.desktop");
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(m_instance->shortcuts(), (QList<ShortcutData>{{"Pack/One", file, ShortcutTarget::ApplicationsMenu}}));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("Created a shortcut to this instance in your applications folder!"));
    }

    // Whether the user types the ending or not, the file gets it once.
    void chosenPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("without ending") << "Chosen";
        QTest::newRow("with ending") << "Chosen.desktop";
    }
    void chosenPlace()
    {
        QFETCH(QString, typed);
        const QString folder = m_data.path(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(folder));
        // init() deleted the desktop folder, and the dialog is expected to open there with its
        // proposed name.
        QVERIFY(QDir().mkpath(FS::getDesktopDir()));
        QString proposed;
        QStringList filters;
        QList<Box> boxes;
        // The handlers stand in the order of the windows: first the file dialog, then the box that
        // reports success.
        ModalAnswers answers({[&](QWidget* widget) {
                                  auto* dialog = qobject_cast<QFileDialog*>(widget);
                                  QVERIFY(dialog);
                                  // Read before the name field is changed, so this is the proposal
                                  // and not the typed name.
                                  proposed = dialog->selectedFiles().value(0);
                                  filters = dialog->nameFilters();
                                  // Typed into the name field: the dialog's folder view fills in later.
                                  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                  // The field is found by the object name it has in Qt's own file
                                  // dialog; a native dialog has no such child.
                                  QVERIFY(name);
                                  name->setText(folder + QLatin1Char('/') + typed);
                                  // QFileDialog::accept() is protected, so it is called through
                                  // the base class. The call is virtual and still runs the file
                                  // dialog's version.
                                  static_cast<QDialog*>(dialog)->accept();
                              },
                              record(boxes)});
        auto made = shortcut();
        QVERIFY(ShortcutUtils::createInstanceShortcutInOther(made));
        QCOMPARE(proposed, FS::getDesktopDir() + QStringLiteral("/My-Pack.desktop"));
        QCOMPARE(filters, QStringList{"Desktop Entries (*.desktop)"});
        const QString file = folder + QStringLiteral("/Chosen.desktop");
        QCOMPARE(m_instance->shortcuts(), (QList<ShortcutData>{{"My:Pack", file, ShortcutTarget::Other}}));
        // The full listing rules out a second file, such as "Chosen.desktop.desktop" for the row
        // that types the ending.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Chosen.desktop"});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("Created a shortcut to this instance!"));
    }

    void cancelledChoiceMakesNothing()
    {
        QList<Box> boxes;
        // The second handler is there to catch a box that should not appear; the counts below show
        // that only the dialog was answered.
        ModalAnswers answers({[](QWidget* widget) { qobject_cast<QFileDialog*>(widget)->reject(); }, record(boxes)});
        QVERIFY(!ShortcutUtils::createInstanceShortcutInOther(shortcut()));
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(m_instance->shortcuts(), QList<ShortcutData>());
        // Cancelling must come before anything is written, the icon included.
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/icon.ico")));
    }

    void withoutInstanceNothingHappens()
    {
        ShortcutUtils::Shortcut made;
        made.name = QStringLiteral("x");
        // No handlers at all: the count of zero at the end shows that none of the four calls had a
        // window answered.
        ModalAnswers answers({});
        QVERIFY(!ShortcutUtils::createInstanceShortcut(made, m_data.path(QStringLiteral("x"))));
        QVERIFY(!ShortcutUtils::createInstanceShortcutOnDesktop(made));
        QVERIFY(!ShortcutUtils::createInstanceShortcutInApplications(made));
        QVERIFY(!ShortcutUtils::createInstanceShortcutInOther(made));
        QCOMPARE(answers.answered(), 0);
    }

    // Each failure is one critical box, nothing is registered, and no icon file stays behind, also not
    // one an earlier shortcut of the instance used.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        // Compared as a beginning only, because the message for an icon file that cannot be opened
        // goes on after the colon.
        QTest::addColumn<QString>("message");
        QTest::newRow("no applications folder of ours") << "applications"
                                                        << "Failed to create instances folder in applications folder!";
        QTest::newRow("icon file cannot be opened") << "icon file"
                                                    << "Failed to create icon for shortcut: ";
        QTest::newRow("no icon at all") << "no icon"
                                        << "Failed to create icon for shortcut.";
        QTest::newRow("shortcut cannot be written") << "shortcut"
                                                    << "Failed to create instance shortcut!";
    }
    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        // A first shortcut that succeeds leaves one registration and an icon.ico, so the checks
        // below can tell whether the failing attempt adds a registration and whether the old icon
        // goes.
        QVERIFY(ShortcutUtils::createInstanceShortcut(shortcut(QStringLiteral("Earlier")), m_data.path(QStringLiteral("earlier"))));
        const QList<ShortcutData> earlier = m_instance->shortcuts();
        QCOMPARE(earlier.size(), 1);

        QString destination = m_data.path(QStringLiteral("menu/pack"));
        // A plain file at the folder's path keeps the folder from being created.
        if (failure == QLatin1String("applications"))
            QVERIFY(TestSupport::writeFile(applicationsFolder(), "a file"));
        // With a directory called icon.ico in its place, the icon file cannot be opened for
        // writing.
        if (failure == QLatin1String("icon file")) {
            QVERIFY(QFile::remove(root() + QStringLiteral("/icon.ico")));
            QVERIFY(QDir().mkpath(root() + QStringLiteral("/icon.ico")));
        }
        if (failure == QLatin1String("no icon")) {
            QVERIFY(QFile::remove(m_data.path(QStringLiteral("icons/grass.png"))));
            // Without the compiled-in icons too.
            Q_CLEANUP_RESOURCE(quor_icon_themes);
            rescanIcons();
            // iron.png still exists, so the instance needs an unknown key to be sent to the grass
            // icon, which is gone by now.
            m_instance->setIconKey(QStringLiteral("no-such-icon"));
        }
        // "blocked" is a file, so the folder needed for blocked/pack cannot exist.
        if (failure == QLatin1String("shortcut")) {
            QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("blocked")), "a file"));
            destination = m_data.path(QStringLiteral("blocked/pack"));
        }

        QList<Box> boxes;
        ModalAnswers answers({record(boxes)});
        // The applications folder is involved only in the menu function; the other failures are
        // reached through a plain destination path.
        const bool made = failure == QLatin1String("applications") ? ShortcutUtils::createInstanceShortcutInApplications(shortcut())
                                                                   : ShortcutUtils::createInstanceShortcut(shortcut(), destination);
        QVERIFY(!made);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.first().title, QStringLiteral("Create Shortcut"));
        QVERIFY2(boxes.first().text.startsWith(message), qPrintable(boxes.first().text));
        QCOMPARE(m_instance->shortcuts(), earlier);
        // In the "icon file" row the test itself put a directory at this path, so its presence
        // there says nothing about cleaning up.
        if (failure != QLatin1String("icon file") && failure != QLatin1String("applications"))
            QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/icon.ico")));
        if (failure == QLatin1String("no icon"))
            Q_INIT_RESOURCE(quor_icon_themes);
    }
};

// Sets up a full application object, which the real dialogs and message boxes need.
QTEST_MAIN(ShortcutUtilsTest)
#include "ShortcutUtilsTest.moc"
