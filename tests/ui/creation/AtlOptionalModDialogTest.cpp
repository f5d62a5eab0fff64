// The ATLauncher installer's prompts: the optional-mod dialog with its group, dependency, warning and colour
// rules, its bulk buttons and share codes from a loopback ATLauncher API, and the loader-version chooser
// and install message of the interaction object.

#include "../mainwindow/GridTestSupport.h"
#include "GameMetadataFixture.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "ui/creation/AtlOptionalModDialog.h"
#include "ui/creation/AtlOptionalModListModel.h"
#include "ui/creation/AtlUserInteractionSupportImpl.h"
#include "ui/framework/VersionListView.h"
#include "ui/framework/VersionSelectDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using Reply = TestHttpServer::Reply;
using ATLauncher::VersionMod;

namespace {

// Where the pictures for reviewers go.
QString reviewFolder()
{
    // Without the environment variable the base is an empty string, so the pictures land in a
    // folder relative to the current directory.
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// Sets name, description, the optional flag, dependencies and group; other fields keep the
// defaults of VersionMod. Callers adjust those on the returned copy, as packMods() does for
// warnings and colours.
VersionMod mod(const QString& name, const QStringList& depends = {}, const QString& group = {})
{
    VersionMod entry;
    entry.name = name;
    entry.description = QStringLiteral("About ") + name;
    entry.optional = true;
    entry.depends = depends;
    entry.group = group;
    return entry;
}

// Sets both hidden flags on top of mod(). The tests never toggle such an entry themselves; it
// reaches the result through the mods that depend on it.
VersionMod hiddenMod(const QString& name)
{
    VersionMod entry = mod(name);
    entry.hidden = true;
    entry.listedHidden = true;
    return entry;
}

// The keys here are what the mods refer to: "red" is the colour of Journey Map and "slow" the
// warning of Heavy Shaders. Renaming a key means changing packMods() as well.
ATLauncher::PackVersion packVersion()
{
    ATLauncher::PackVersion version;
    version.colours.insert(QStringLiteral("red"), QStringLiteral("ff0000"));
    version.warnings.insert(QStringLiteral("slow"), QStringLiteral("This mod makes the game <b>slow</b>."));
    return version;
}

// Two mods of one group, two that need a hidden library, one that needs a visible mod, one with a warning,
// one coloured and one that names a mod the list does not have.
QList<VersionMod> packMods()
{
    // The order of this list matters, because the expected results are compared in list order.
    // Core Lib stands before Tech A and Tech B and is therefore expected before them, although it
    // gets ticked on their account.
    VersionMod optifine = mod(QStringLiteral("OptiFine"), {}, QStringLiteral("renderer"));
    optifine.recommended = true;
    // This is the one mod ticked from the start, so a result of just "OptiFine" means "nothing
    // changed" in many of the tests below.
    optifine.selected = true;
    VersionMod heavy = mod(QStringLiteral("Heavy Shaders"));
    heavy.warning = QStringLiteral("slow");
    VersionMod map = mod(QStringLiteral("Journey Map"));
    map.colour = QStringLiteral("red");
    map.recommended = true;
    return {optifine,
            mod(QStringLiteral("Sodium"), {}, QStringLiteral("renderer")),
            hiddenMod(QStringLiteral("Core Lib")),
            mod(QStringLiteral("Tech A"), {QStringLiteral("Core Lib")}),
            mod(QStringLiteral("Tech B"), {QStringLiteral("Core Lib")}),
            mod(QStringLiteral("Addon"), {QStringLiteral("Base")}),
            mod(QStringLiteral("Base")),
            heavy,
            map,
            mod(QStringLiteral("Orphan"), {QStringLiteral("Nowhere")})};
}

}  // namespace

// The server and the network environment last for the whole run, while the application data and
// the dialog are set up afresh for each test function and each data row. Every test can therefore
// count on OptiFine being the sole tick when it begins.
class AtlOptionalModDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // Taken once before the first init(), so that each prepare() gets the same folder whatever the
    // current directory is by then.
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<AtlOptionalModDialog> m_dialog;

    AtlOptionalModListModel* model() const { return m_dialog->model(); }
    // Searches by the displayed name and answers -1 if no row has it. The callers pass the row on
    // without a check, so a name must match packMods() exactly.
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->index(row, AtlOptionalModListModel::NameColumn).data().toString() == name)
                return row;
        }
        return -1;
    }
    // Sends Qt::Checked whatever the current state is, and the model flips the tick: a second call
    // for the same mod unticks it. Tests that call this twice for one name rely on that.
    void toggle(const QString& name) const
    {
        model()->setData(model()->index(rowOf(name), AtlOptionalModListModel::EnabledColumn), Qt::Checked, Qt::CheckStateRole);
    }
    // Finds a button by its visible text and answers null if there is none. The bulk and
    // share-code tests use the result directly, so changed button texts must be changed here too.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* candidate : m_dialog->findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    // Runs the load task to its end if the list hands one out; a null task means there is nothing
    // to run. The outcome is not looked at here, so a test that needs the versions checks
    // isLoaded() itself.
    Meta::VersionList::Ptr forge()
    {
        Meta::VersionList::Ptr list = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraftforge"));
        Task::Ptr load = list->getLoadTask(false);
        if (load)
            TestSupport::runToEnd(*load);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        // The server has to run before its url() is put into the environment further down.
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        using GameMetadataFixture::version;
        // Three of the versions are decoys for the preselection on Minecraft 1.20.1: 47.2.0 is
        // newer but not recommended, 45.1.0 is recommended and newer than 47.1.0 but belongs to
        // 1.19.4, and 47.0.0 is recommended but older. That leaves 47.1.0.
        m_server.serve(QStringLiteral("/meta/net.minecraftforge/index.json"),
                       Reply::ok(GameMetadataFixture::list(QStringLiteral("net.minecraftforge"), QStringLiteral("Forge"),
                                                           {version("14.23.5", "2023-09-01T12:00:00+00:00", "release", false, "1.12.2"),
                                                            version("47.2.0", "2023-08-01T12:00:00+00:00", "release", false, "1.20.1"),
                                                            version("45.1.0", "2023-07-01T12:00:00+00:00", "release", true, "1.19.4"),
                                                            version("47.1.0", "2023-06-01T12:00:00+00:00", "release", true, "1.20.1"),
                                                            version("47.0.0", "2023-05-01T12:00:00+00:00", "release", true, "1.20.1")})));
        // The answer switches Sodium and Base on and Journey Map off, and does not mention
        // OptiFine or the Tech mods. The test can thus tell what happens to mods a code leaves
        // out.
        m_server.serve(
            QStringLiteral("/atlapi/share-codes/ABC"),
            Reply::ok(
                R"({"error": false, "code": 200, "data": {"pack": "P", "version": "1", "mods": {"optional": [)"
                R"({"selected": true, "name": "Sodium"}, {"selected": false, "name": "Journey Map"}, {"selected": true, "name": "Base"}]}}})"));
        // The refusal comes in the body of a reply that is itself successful, so the error has to
        // be found by reading the JSON and not from a failed transfer.
        m_server.serve(QStringLiteral("/atlapi/share-codes/BAD"), Reply::ok(R"({"error": true, "code": 404, "message": "No such code"})"));
        // These roots must agree with the paths served above; the request for code ABC is expected
        // at /atlapi/share-codes/ABC.
        m_environment.addresses.atlApiBaseUrl = m_server.url(QStringLiteral("/atlapi/")).toString();
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    // The cache pointer is fetched after prepare(), so that it belongs to the data just prepared,
    // and the dialog is built after both. Clearing the received requests comes last, which lets
    // the tests count from zero.
    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        m_dialog = std::make_unique<AtlOptionalModDialog>(nullptr, packVersion(), packMods());
        m_server.clearReceived();
    }

    // Takes the dialog down before the next init() prepares new application data. Qt Test runs
    // this after a failed test as well.
    void cleanup() { m_dialog.reset(); }

    void dialogShowsTheModsWithTheirColours()
    {
        m_dialog->resize(640, 420);
        m_dialog->show();
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Select Mods To Install"));
        QCOMPARE(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        QCOMPARE(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
        QCOMPARE(model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Description"));
        for (const QString text : {"Use Share Code", "Select Recommended", "Clear All", "Install"})
            QVERIFY2(button(text), qPrintable(text));
        // The pack gives its colour as "ff0000" without a leading hash sign, and it must still
        // come out as pure red. A mod without a colour answers no value at all, which leaves the
        // view its normal text colour.
        QCOMPARE(model()->index(rowOf(QStringLiteral("Journey Map")), 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!model()->index(rowOf(QStringLiteral("Sodium")), 1).data(Qt::ForegroundRole).isValid());
        // The tick belongs to the first column alone; the name cell beside it must not be
        // checkable.
        QVERIFY(model()->flags(model()->index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model()->flags(model()->index(0, 1)) & Qt::ItemIsUserCheckable));
        toggle(QStringLiteral("Tech A"));
        const QImage picture = TestSupport::grabToPng(m_dialog.get(), QStringLiteral("atl-optional-mods"), QSize(640, 420), reviewFolder());
        QVERIFY(!picture.isNull());
    }

    // OptiFine and Sodium share the group "renderer", so ticking one releases the other, in both
    // directions.
    void oneModOfAGroup()
    {
        QCOMPARE(model()->getResult(), QStringList{"OptiFine"});
        toggle(QStringLiteral("Sodium"));
        QCOMPARE(model()->getResult(), QStringList{"Sodium"});
        toggle(QStringLiteral("OptiFine"));
        QCOMPARE(model()->getResult(), QStringList{"OptiFine"});
    }

    // Core Lib is needed twice but listed once. After Tech A is unticked, Tech B still needs it
    // and it stays; once Tech B goes too, nothing does, and it leaves with it.
    void hiddenDependencyIsReleasedWithItsLastDependent()
    {
        toggle(QStringLiteral("Tech A"));
        toggle(QStringLiteral("Tech B"));
        QCOMPARE(model()->getResult(), (QStringList{"OptiFine", "Core Lib", "Tech A", "Tech B"}));
        toggle(QStringLiteral("Tech A"));
        QCOMPARE(model()->getResult(), (QStringList{"OptiFine", "Core Lib", "Tech B"}));
        toggle(QStringLiteral("Tech B"));
        QCOMPARE(model()->getResult(), QStringList{"OptiFine"});
    }

    // A dependency the user can see is treated differently from a hidden one: Base stays ticked
    // when Addon goes. In the other direction, unticking Base also unticks Addon, which cannot do
    // without it; that is why only OptiFine remains at the end.
    void visibleDependencyStaysAndTakesItsDependentsAlong()
    {
        toggle(QStringLiteral("Addon"));
        QCOMPARE(model()->getResult(), (QStringList{"OptiFine", "Addon", "Base"}));
        toggle(QStringLiteral("Addon"));
        QCOMPARE(model()->getResult(), (QStringList{"OptiFine", "Base"}));
        toggle(QStringLiteral("Addon"));
        toggle(QStringLiteral("Base"));
        QCOMPARE(model()->getResult(), QStringList{"OptiFine"});
    }

    void unknownDependencyTicksNothingElse()
    {
        // Unticks OptiFine first, so that the final result can contain nothing but what ticking
        // Orphan caused.
        toggle(QStringLiteral("OptiFine"));
        // Has to be registered before the toggle. Qt Test also fails the test if the announced
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Orphan.*depends on.*Nowhere")));
        toggle(QStringLiteral("Orphan"));
        QCOMPARE(model()->getResult(), QStringList{"Orphan"});
    }

    void warningIsAskedBeforeTicking_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("result");
        // The answer travels as an int and is cast back to a button in the test. A result of two
        // names marks the row where the mod was really ticked, and the test uses that size to
        // decide whether there is anything to untick.
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{"OptiFine"};
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"OptiFine", "Heavy Shaders"};
    }

    void warningIsAskedBeforeTicking()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, result);
        QString text;
        QString title;
        // The answers must exist before the toggle, since the question is modal and setData()
        // returns only after it is answered. The title is read before the click that closes the
        // box.
        ModalAnswers answers({[&](QWidget* widget) {
            title = widget->windowTitle();
            ModalAnswers::click(QMessageBox::StandardButton(answer), &text)(widget);
        }});
        toggle(QStringLiteral("Heavy Shaders"));
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(title, QStringLiteral("Warning"));
        // The pack's own text keeps its markup, and the question follows after two line breaks in
        // the same rich text.
        QCOMPARE(text, QStringLiteral("This mod makes the game <b>slow</b>.<br><br>Are you sure that you want to enable this mod?"));
        QCOMPARE(model()->getResult(), result);
        // Unticking asks nothing.
        if (result.size() == 2) {
            toggle(QStringLiteral("Heavy Shaders"));
            QCOMPARE(answers.answered(), 1);
        }
    }

    // Clear All removes the preselected OptiFine and the hidden Core Lib along with Tech A. From
    // that empty state, Select Recommended yields exactly the two mods flagged as recommended.
    void bulkButtons()
    {
        toggle(QStringLiteral("Tech A"));
        button(QStringLiteral("Clear All"))->click();
        QCOMPARE(model()->getResult(), QStringList{});
        button(QStringLiteral("Select Recommended"))->click();
        QCOMPARE(model()->getResult(), (QStringList{"OptiFine", "Journey Map"}));
    }

    void shareCodeSetsExactlyItsChoices()
    {
        // Ticks Tech A, and with it Core Lib, so there is something the code must take away. Both
        // are gone afterwards, as is OptiFine, which the answer does not name either.
        toggle(QStringLiteral("Tech A"));
        ModalAnswers answers({ModalAnswers::enter(QStringLiteral("ABC"))});
        button(QStringLiteral("Use Share Code"))->click();
        // The reply arrives through the event loop, so the result is polled and not read right
        // after the click.
        QTRY_COMPARE(model()->getResult(), (QStringList{"Sodium", "Base"}));
        QCOMPARE(m_server.received().size(), 1);
        QCOMPARE(m_server.received().first().method, QByteArray("GET"));
        QCOMPARE(m_server.received().first().url.path(), QStringLiteral("/atlapi/share-codes/ABC"));
    }

    void shareCodeThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        // An empty path in these rows means that no request may be sent. The slashes in "a/../b"
        // can be escaped to keep it one path segment, but ".." has nothing to escape and would
        // climb a level, so it is refused before any request.
        QTest::newRow("error answer") << "BAD"
                                      << "/atlapi/share-codes/BAD";
        QTest::newRow("code is one segment") << "a/../b"
                                             << "/atlapi/share-codes/a%2F..%2Fb";
        QTest::newRow("a step up is no code") << ".."
                                              << "";
    }

    void shareCodeThatFailsChangesNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, path);
        if (code == QLatin1String("BAD"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ATLauncher API Response Error")));
        if (path.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not a share code:")));
        // Calls the model directly, which avoids the input dialog that the button would open.
        model()->useShareCode(code);
        if (!path.isEmpty()) {
            QTRY_COMPARE(m_server.received().size(), 1);
            // The fully encoded form is needed here: by default QUrl decodes the path, and an
            // escaped %2F would look like a real separator.
            QCOMPARE(m_server.received().first().url.path(QUrl::FullyEncoded), path);
        }
        // Nothing signals that a change did not happen, so this leaves time for a late request or
        // a late change of the ticks to show up.
        QTest::qWait(100);
        QCOMPARE(m_server.received().size(), path.isEmpty() ? 0 : 1);
        QCOMPARE(model()->getResult(), QStringList{"OptiFine"});
    }

    void emptyShareCodeIsRefused()
    {
        QString text;
        // The handlers serve two boxes in turn: the input dialog, confirmed with no text, and then
        // the message that refuses it.
        ModalAnswers answers({ModalAnswers::enter(QString()), ModalAnswers::click(QMessageBox::Ok, &text)});
        button(QStringLiteral("Use Share Code"))->click();
        QCOMPARE(answers.answered(), 2);
        QCOMPARE(text, QStringLiteral("No share code specified!"));
        QCOMPARE(m_server.received().size(), 0);
    }

    // Installing answers the ticked names, while closing the dialog answers no value. The
    // difference counts because an empty list would be a valid choice of no optional mods.
    void chooseOptionalModsAnswersTheTicksOrNothing()
    {
        AtlUserInteractionSupportImpl support(nullptr);
        {
            ModalAnswers answers({ModalAnswers::press(QStringLiteral("Install"))});
            QCOMPARE(support.chooseOptionalMods(packVersion(), packMods()), std::optional<QStringList>(QStringList{"OptiFine"}));
        }
        {
            ModalAnswers answers({ModalAnswers::reject()});
            QCOMPARE(support.chooseOptionalMods(packVersion(), packMods()), std::nullopt);
        }
    }

    void chooseVersionPreselectsTheRecommendedForTheGame()
    {
        Meta::VersionList::Ptr list = forge();
        QVERIFY(list->isLoaded());
        AtlUserInteractionSupportImpl support(nullptr);
        QString title;
        bool cancelEnabled = true;
        bool preselected = false;
        // Runs while chooseVersion() is blocked in its dialog, so everything about the open window
        // is noted here and compared after the call returns.
        ModalAnswers answers({[&](QWidget* widget) {
            title = widget->windowTitle();
            cancelEnabled = widget->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->isEnabled();
            // The dialog reloads its list when it opens and preselects once the reload ends.
            auto* chooser = qobject_cast<VersionSelectDialog*>(widget);
            // Keeps the event loop turning for up to ten seconds until a version is selected. If
            // the window is not a VersionSelectDialog the condition stays false, and the check
            // after the call reports it.
            preselected = QTest::qWaitFor([&] { return chooser && chooser->selectedVersion(); }, 10000);
            TestSupport::grabToPng(widget, QStringLiteral("atl-choose-version"), QSize(500, 400), reviewFolder());
            QTest::keyClick(widget, Qt::Key_Escape);
        }});
        // The dialog was closed with Escape and still answers the preselected version, in line
        // with its disabled Cancel button.
        QCOMPARE(support.chooseVersion(list, QStringLiteral("1.20.1")), QStringLiteral("47.1.0"));
        QVERIFY(preselected);
        QCOMPARE(title, QStringLiteral("Choose Version"));
        QVERIFY(!cancelEnabled);
    }

    void chooseVersionWithoutVersionsForTheGame()
    {
        Meta::VersionList::Ptr list = forge();
        AtlUserInteractionSupportImpl support(nullptr);
        QString empty;
        ModalAnswers answers({[&](QWidget* widget) {
            // The cast is unchecked, so the tree view found in the dialog must be a
            // VersionListView.
            empty = static_cast<VersionListView*>(widget->findChild<QTreeView*>())->currentEmptyString();
            QTest::keyClick(widget, Qt::Key_Escape);
        }});
        // None of the served Forge versions is for 1.7.10, so nothing can be selected and Escape
        // leads to an empty string.
        QCOMPARE(support.chooseVersion(list, QStringLiteral("1.7.10")), QString());
        QCOMPARE(empty, QStringLiteral("No versions are currently available for Minecraft 1.7.10"));
    }

    void displayMessageShowsTheInstallMessage()
    {
        AtlUserInteractionSupportImpl support(nullptr);
        QString title;
        QString text;
        // Installed before displayMessage() is called, because that call waits for the box to be
        // closed.
        ModalAnswers answers({[&](QWidget* widget) {
            title = widget->windowTitle();
            ModalAnswers::click(QMessageBox::Ok, &text)(widget);
        }});
        support.displayMessage(QStringLiteral("Back up your worlds."));
        QCOMPARE(title, QStringLiteral("Installing"));
        QCOMPARE(text, QStringLiteral("Back up your worlds."));
    }
};

// A main of its own is needed because the tests run inside the launcher's Application class. The
// test object is declared after it and so is destroyed first.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    AtlOptionalModDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AtlOptionalModDialogTest.moc"
