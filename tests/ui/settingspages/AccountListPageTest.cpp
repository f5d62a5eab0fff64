/*
 * Checks the accounts page against the application's real account list. The helpers above the
 * class fill that list, pick a row and read which actions are enabled, so that the tests can state
 * their expectations briefly. Tests add accounts directly or through the page's actions, and then
 * look at the page, the list and the saved accounts file. Dialogs and menus block their caller, so
 * their answers are arranged before the action that opens them.
 */
#include "ui/settingspages/AccountListPage.h"

#include "ModalAnswers.h"
#include "SettingsPagesSupport.h"
#include "accounts/AccountList.h"
#include "accounts/AuthFlow.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/framework/VersionListView.h"
#include "ui/framework/WideBar.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

AccountList* accounts()
{
    return launcherApplication()->accounts();
}

// Gives null when the page has no action of that name, and the callers use the result unchecked,
// so the names here must follow those in the page.
QAction* action(AccountListPage& page, const char* name)
{
    return page.findChild<QAction*>(QLatin1String(name));
}

VersionListView* view(AccountListPage& page)
{
    return page.findChild<VersionListView*>(QStringLiteral("listView"));
}

// The index comes from the account list itself, which works because the view shows that list
// directly. A sorting or filtering model in between would need its own index here.
void select(AccountListPage& page, int row)
{
    view(page)->setCurrentIndex(accounts()->index(row, 0));
}

// Puts the account straight into the list without the name dialog and returns it, so a test can go
// on to start its sign-in or make it the default.
MinecraftAccountPtr offline(const QString& name)
{
    MinecraftAccountPtr account = MinecraftAccount::createOffline(name);
    accounts()->addAccount(account);
    return account;
}

// A Microsoft account that signed in before.
MinecraftAccountPtr microsoft(const QString& name)
{
    // Starts from a blank account and fills in the profile and the state by hand, which avoids a
    // real sign-in. This is done before the account is added, so the list receives it complete.
    MinecraftAccountPtr account = MinecraftAccount::createBlankMSA();
    AccountData* data = account->accountData();
    data->profile.id = QStringLiteral("0123456789abcdef0123456789abcdef");
    data->profile.name = name;
    data->profile.validity = Validity::Confirmed;
    data->accountState = AccountState::Ready;
    accounts()->addAccount(account);
    return account;
}

// The enabled states of the actions that act on the selected account.
QList<bool> selectionActions(AccountListPage& page)
{
    // The result follows the order of the names below: remove, set default, refresh, manage skins.
    // {true, true, false, false} thus means that the account can be removed or made the default,
    // but not refreshed or given skins.
    QList<bool> enabled;
    for (const char* name : {"actionRemove", "actionSetDefault", "actionRefresh", "actionManageSkins"})
        enabled.append(action(page, name)->isEnabled());
    return enabled;
}

// The texts of the entries the list's context menu shows.
QStringList contextMenuEntries(AccountListPage& page)
{
    QStringList entries;
    // The menu blocks the emit below while it is open, so the reading is queued beforehand. It
    // runs in the menu's event loop, and closing the menu lets the emit return. If no menu opened,
    // the list stays empty.
    QTimer::singleShot(0, &page, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* entry : menu->actions()) {
            // Hidden actions are still among the menu's actions, so they are left out here to get
            // what a user would see.
            if (entry->isVisible() && !entry->isSeparator())
                entries.append(entry->text());
        }
        menu->close();
    });
    emit view(page)->customContextMenuRequested(QPoint(5, 5));
    return entries;
}

}  // namespace

class AccountListPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

private Q_SLOTS:
    // QtTest runs this before each test and each data row, so accounts added by one of them do not
    // carry over to the next.
    void init() { QVERIFY(m_data.prepare()); }

    void anEmptyListWelcomesTheUser()
    {
        AccountListPage page;
        // Just the start is compared, because the button named after it depends on whether signing
        // in with Microsoft is available.
        QVERIFY(view(page)->currentEmptyString().startsWith(QStringLiteral("Welcome!\nIf you're new here, you can select the \"")));
        for (const char* name :
             {"actionRemove", "actionSetDefault", "actionRefresh", "actionManageSkins", "actionMoveUp", "actionMoveDown"})
            QVERIFY2(!action(page, name)->isEnabled(), name);
        QVERIFY(action(page, "actionNoDefault")->isChecked());
        // With no account there is no default to take away, so the action is ticked to show the
        // state but cannot be triggered.
        QVERIFY(!action(page, "actionNoDefault")->isEnabled());
        const QImage picture = TestSupport::grabToPng(&page, QStringLiteral("AccountListPage-empty"), QSize(700, 400));
        // Any pixel in the middle that differs from the corner pixel of that area proves that the
        // welcome text is really painted, not merely set.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(150, 150, 300, 100), picture.pixelColor(150, 150)));
    }

    void theFirstOfflineAccountBecomesTheDefault()
    {
        AccountListPage page;
        for (const QString& name : {QStringLiteral("Steve"), QStringLiteral("Alex")}) {
            // Must stand before the trigger, which blocks in the name dialog. A new one per round
            // gives each dialog exactly one answer.
            ModalAnswers answers({ModalAnswers::fill(name)});
            action(page, "actionAddOffline")->trigger();
            QCOMPARE(answers.answered(), 1);
        }
        QCOMPARE(accounts()->count(), 2);
        // The second account must not take the default away from the first.
        QCOMPARE(accounts()->defaultAccount()->profileName(), QStringLiteral("Steve"));
        const QByteArray file = m_data.read(QStringLiteral("accounts.json"));
        QVERIFY(file.contains("Steve"));
        QVERIFY(file.contains("Alex"));
        QVERIFY(!action(page, "actionNoDefault")->isChecked());
        QVERIFY(action(page, "actionNoDefault")->isEnabled());
    }

    void cancellingTheNameAddsNothing()
    {
        AccountListPage page;
        ModalAnswers answers({ModalAnswers::reject()});
        action(page, "actionAddOffline")->trigger();
        QCOMPARE(accounts()->count(), 0);
    }

    // An offline account has nothing to refresh and no skins to manage, so the last two actions
    // stay off for it. The Microsoft account beside it shows that the same actions do come on when
    // they apply.
    void anOfflineAccountIsNeverRefreshedOrGivenSkins()
    {
        offline(QStringLiteral("Steve"));
        microsoft(QStringLiteral("Online"));
        AccountListPage page;
        select(page, 0);
        QCOMPARE(selectionActions(page), QList<bool>({true, true, false, false}));
        select(page, 1);
        QCOMPARE(selectionActions(page), QList<bool>({true, true, true, true}));
    }

    void aBusyAccountWaitsForItsTask()
    {
        MinecraftAccountPtr steve = offline(QStringLiteral("Steve"));
        MinecraftAccountPtr online = microsoft(QStringLiteral("Online"));
        AccountListPage page;
        select(page, 1);
        // Creating the sign-in is enough to make the account busy; it is never started here. The
        // row was selected before, so the actions have to react to the account's change and not
        // just to a new selection. The local keeps the task alive.
        const auto signIn = online->login(false);
        QCOMPARE(selectionActions(page), QList<bool>({false, false, false, false}));

        select(page, 0);
        const auto offlineSignIn = steve->login(false);
        QCOMPARE(selectionActions(page), QList<bool>({false, false, false, false}));
        // The offline sign-in finishes inside start(), so the actions are back at once, without
        // the event loop and without selecting the row again. Refresh and skins remain off because
        // the account is offline.
        offlineSignIn->start();
        QCOMPARE(selectionActions(page), QList<bool>({true, true, false, false}));
    }

    // Up is off in the first row and down in the last. A single account is both first and last, so
    // neither is available.
    void moveActionsStayInsideTheList_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("one account") << 1 << 0 << false << false;
        QTest::newRow("top row") << 3 << 0 << false << true;
        QTest::newRow("middle row") << 3 << 1 << true << true;
        QTest::newRow("bottom row") << 3 << 2 << true << false;
    }
    void moveActionsStayInsideTheList()
    {
        // This local hides the helper accounts() inside the method. offline() and select() still
        // reach the list, because they look the name up outside it.
        QFETCH(int, accounts);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, down);
        for (int i = 0; i < accounts; ++i)
            offline(QStringLiteral("Player%1").arg(i));
        AccountListPage page;
        select(page, row);
        QCOMPARE(action(page, "actionMoveUp")->isEnabled(), up);
        QCOMPARE(action(page, "actionMoveDown")->isEnabled(), down);
    }

    void movingAnAccountReordersTheList()
    {
        offline(QStringLiteral("Steve"));
        offline(QStringLiteral("Alex"));
        AccountListPage page;
        select(page, 1);
        action(page, "actionMoveUp")->trigger();
        QCOMPARE(::accounts()->at(0)->profileName(), QStringLiteral("Alex"));
        // The new order has to be on disk too: Alex was added second and now comes before Steve in
        // the file.
        QVERIFY(m_data.read(QStringLiteral("accounts.json")).indexOf("Alex") <
                m_data.read(QStringLiteral("accounts.json")).indexOf("Steve"));
    }

    void theRemovalQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("No keeps the account") << int(QMessageBox::No) << 1;
        QTest::newRow("Yes removes it") << int(QMessageBox::Yes) << 0;
    }
    void theRemovalQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        // The name holds markup on purpose, together with the check further down that the question
        // is shown as plain text.
        MinecraftAccountPtr account = offline(QStringLiteral("<b>x</b>"));
        // Being the default as well, the account must lose that role when it is removed: Yes
        // leaves no account and no default, while No leaves both.
        accounts()->setDefaultAccount(account);
        AccountListPage page;
        select(page, 0);
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::StandardButton(answer), &seen)});
        action(page, "actionRemove")->trigger();
        QCOMPARE(seen.title, QStringLiteral("Remove account?"));
        QCOMPARE(seen.text, QStringLiteral("Do you really want to delete this account?"));
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(accounts()->count(), left);
        QCOMPARE(bool(accounts()->defaultAccount()), left == 1);
    }

    void defaultOrNone()
    {
        offline(QStringLiteral("Steve"));
        MinecraftAccountPtr busy = offline(QStringLiteral("Alex"));
        AccountListPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        select(page, 0);
        action(page, "actionSetDefault")->trigger();
        QCOMPARE(accounts()->defaultAccount()->profileName(), QStringLiteral("Steve"));
        action(page, "actionNoDefault")->trigger();
        QVERIFY(!accounts()->defaultAccount());
        QVERIFY(action(page, "actionNoDefault")->isChecked());

        // A double click makes any row the default, a busy one too; the test's double click needs the click before it.
        const auto signIn = busy->login(false);
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the view. It needs the page laid out, which is why the page was shown first.
        const QRect row = view(page)->visualRect(accounts()->index(1, 0));
        QTest::mouseClick(view(page)->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(view(page)->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(accounts()->defaultAccount(), busy);
    }

    // Without a client id the button is hidden and the welcome points to the offline button and
    // the settings. With one, the welcome names the Microsoft button instead.
    void addMicrosoftNeedsAClientId_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("welcome");
        QTest::newRow("no client id")
            << "" << false
            << "Welcome!\nIf you're new here, you can select the \"Add Offline\" button to add an offline account.\n\nSigning in with "
               "Microsoft needs a Microsoft client ID, which goes into Settings, on the Services page.";
        QTest::newRow("a client id") << "0123abcd-ef01-4234-8567-89abcdef0123" << true
                                     << "Welcome!\nIf you're new here, you can select the \"Add Microsoft\" button to link your Microsoft "
                                        "account.";
    }
    void addMicrosoftNeedsAClientId()
    {
        QFETCH(QString, clientId);
        QFETCH(bool, shown);
        QFETCH(QString, welcome);
        Application* app = launcherApplication();
        m_data.settings()->set(QStringLiteral("MSAClientIDOverride"), clientId);
        // The capability has to be worked out again after the setting changes, and before the page
        // is built from it.
        app->updateCapabilities();
        // The two skips cover builds where the capability does not follow the setting: one where
        // the given id has no effect, and one where signing in works although the override is
        // empty.
        if (!clientId.isEmpty() && !app->capabilities().testFlag(Application::SupportsMSA))
            QSKIP("the override is not taken");
        if (clientId.isEmpty() && app->capabilities().testFlag(Application::SupportsMSA))
            QSKIP("this build has a Microsoft client id of its own");
        AccountListPage page;
        page.show();
        auto* bar = page.findChild<WideBar*>(QStringLiteral("toolBar"));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QToolButton* button = nullptr;
        // The tool bar makes its own buttons for the actions, so the button is found by its text.
        for (QToolButton* candidate : bar->findChildren<QToolButton*>()) {
            if (candidate->text() == QLatin1String("&Add Microsoft"))
                button = candidate;
        }
        QVERIFY(button);
        QCOMPARE(button->isVisibleTo(bar), shown);
        QCOMPARE(contextMenuEntries(page).contains(QStringLiteral("&Add Microsoft")), shown);
        // Guards the check before it: an empty result would also lack the Microsoft entry, while
        // this entry shows that the menu was really read.
        QVERIFY(contextMenuEntries(page).contains(QStringLiteral("Add &Offline")));
        // The welcome of the empty list names the button that is there.
        QCOMPARE(view(page)->currentEmptyString(), welcome);
        // The row name becomes part of the picture's name, with dashes for spaces: "no client id"
        // gives "accounts-page-no-client-id".
        TestSupport::grabToPng(&page, QStringLiteral("accounts-page-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
                               QSize(700, 450));
    }

    void theToolBarCannotBeHidden()
    {
        AccountListPage page;
        // The caller owns the menu and it may be null, which both the check and the delete allow
        // for. A toggle action in it would let the user hide the bar.
        QMenu* menu = page.createPopupMenu();
        QVERIFY(!menu || !menu->actions().contains(page.findChild<WideBar*>()->toggleViewAction()));
        delete menu;
    }

    void page()
    {
        offline(QStringLiteral("Steve"));
        // One account of each kind, with the Microsoft one as the default, gives the picture both
        // sorts of row, while the offline row is selected.
        accounts()->setDefaultAccount(microsoft(QStringLiteral("Online")));
        AccountListPage page;
        QCOMPARE(page.id(), QStringLiteral("accounts"));
        select(page, 0);
        TestSupport::grabToPng(&page, QStringLiteral("AccountListPage"), QSize(700, 400));
    }
};

int main(int argc, char** argv)
{
    // Created first and destroyed last, since the account list the tests work on belongs to it.
    Application app(argc, argv);
    AccountListPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AccountListPageTest.moc"
