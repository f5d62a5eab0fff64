/*
 * Drives AccountList through whole load, change and save cycles and checks both what the list
 * holds in memory and what ends up on disk. Small helpers build the stored JSON, and the test
 * class puts it in a temporary directory and points a list at it without loading, so a test can
 * set up spies and expected log messages before it calls loadList. Sign-in and refresh tests
 * create AuthServicesMock before starting a flow, so the flow finds its answers there. The
 * scheduling tests at the end follow the refresh queue through its log lines and its timers.
 */
#include "accounts/AccountList.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "../tasks/LogCapture.h"
#include "AuthServicesMock.h"
#include "FileFixtures.h"
#include "TaskFixtures.h"
#include "accounts/AuthFlow.h"

namespace {

// Returns -1 when stat fails, so a missing file can never compare equal to 0600. The mask drops
// the file type and keeps the permission, set-id and sticky bits: a regular file with st_mode
// 0100600 gives 0600.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// One account as the accounts file stores it, with a profile.
QJsonObject storedAccount(const QString& type, const QString& profileId, const QString& name)
{
    QJsonObject account{
        {"type", type},
        {"ygg", QJsonObject{{"token", type == "Offline" ? "0" : "stored-game"}}},
        {"profile",
         QJsonObject{
             {"id", profileId}, {"name", name}, {"skin", QJsonObject{{"id", ""}, {"url", ""}, {"variant", ""}}}, {"capes", QJsonArray()}}}};
    // Only MSA entries carry Microsoft tokens. The refresh test later looks for "stored-refresh"
    // in the file to tell whether the token was kept or dropped.
    if (type == "MSA") {
        account["msa-client-id"] = QStringLiteral("6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23");
        account["msa"] = QJsonObject{{"token", "stored-msa"}, {"refresh_token", "stored-refresh"}};
    }
    return account;
}

// Takes the object by value, so the caller's entry is unchanged. Entries not passed through here
// have no "active" key at all, which is also how the list saves accounts that are not the default.
QJsonObject withActive(QJsonObject account)
{
    account["active"] = true;
    return account;
}

// The version is a QJsonValue so that a test can store a number, a text or nothing: inserting an
// Undefined value into a QJsonObject leaves the key out.
QByteArray fileOf(const QJsonArray& accounts, const QJsonValue& version = 3)
{
    return QJsonDocument(QJsonObject{{"formatVersion", version}, {"accounts", accounts}}).toJson();
}

// Content that does not parse as an object gives an empty one, so lookups in it yield undefined
// values and zero sizes.
QJsonObject readObject(const QString& path)
{
    return QJsonDocument::fromJson(TestSupport::readFile(path)).object();
}

// Names come in row order, so one comparison covers which accounts are present and how they are
// sorted.
QStringList profileNames(const AccountList& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names.append(list.at(row)->profileName());
    return names;
}

}  // namespace

// Qt Test runs init and cleanup around each test function and each data row, so no row sees files
// left by another.
class AccountListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The process-wide mask found by init, held until cleanup puts it back.
    mode_t m_umask = 0;

    // Usable only between init and cleanup, while m_dir exists. Without an argument it names the
    // list file itself.
    QString path(const QString& name = QStringLiteral("accounts.json")) const { return m_dir->filePath(name); }

    // Writes the file and binds a list to it, but leaves loadList to the caller. Returns null if
    // the file could not be written.
    std::unique_ptr<AccountList> listOn(const QByteArray& contents)
    {
        if (!TestSupport::writeFile(path(), contents))
            return nullptr;
        auto list = std::make_unique<AccountList>(nullptr);
        // The tests that expect changes to reach the file pass true here; the list that only reads
        // back a saved file passes false.
        list->setListFilePath(path(), true);
        return list;
    }

private Q_SLOTS:
    // Registration lets the type travel in queued signals and be stored by name in a QVariant.
    void initTestCase() { qRegisterMetaType<AccountTaskState>(); }
    // The file must come out owner-only whatever the umask lets a new file be.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // umask returns the previous mask. Under a mask of 022 a file requested as 0666 would come
        // out as 0644; with 0 the requested bits stay, so nothing but the saving code can produce
        // 0600.
        m_umask = ::umask(0);
    }
    // Runs after a failed check too, since QVERIFY and QCOMPARE merely return from the test
    // function. The changed mask therefore does not leak into later tests.
    void cleanup()
    {
        ::umask(m_umask);
        m_dir.reset();
    }

    void aFirstStartWritesTheFileOwnerOnly()
    {
        AccountList list(nullptr);
        list.setListFilePath(path(), true);
        // No file yet is an empty list, not an error.
        LogCapture log;
        QVERIFY(list.loadList());
        QCOMPARE(list.count(), 0);
        // Anything above info level fails, with the message text as the reason: a missing file
        // must not even cause a warning.
        for (const LogCapture::Entry& entry : log.entries())
            QVERIFY2(entry.type == QtDebugMsg || entry.type == QtInfoMsg, qPrintable(entry.message));

        // There is no saveList call in this test. The file appears because changing the list
        // writes it, and "active" below shows that the choice of default was written too.
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        list.addAccount(steve);
        list.setDefaultAccount(steve);
        QCOMPARE(modeOf(path()), 0600);

        const QJsonObject file = readObject(path());
        // QJsonObject returns its keys sorted, so the expected lists are alphabetical, and
        // comparing the full list also rejects extra keys.
        QCOMPARE(file.keys(), (QStringList{"accounts", "formatVersion"}));
        QCOMPARE(file["formatVersion"].toInt(), 3);
        const QJsonArray accounts = file["accounts"].toArray();
        QCOMPARE(accounts.size(), 1);
        const QJsonObject account = accounts.first().toObject();
        // An offline account has no "msa" or "msa-client-id" key; they are left out rather than
        // stored empty.
        QCOMPARE(account.keys(), (QStringList{"active", "profile", "type", "ygg"}));
        QCOMPARE(account["type"].toString(), QStringLiteral("Offline"));
        QCOMPARE(account["active"], QJsonValue(true));
        QCOMPARE(account["ygg"].toObject()["token"].toString(), QStringLiteral("0"));
        QCOMPARE(account["profile"].toObject()["name"].toString(), QStringLiteral("Steve"));
        QCOMPARE(account["profile"].toObject()["capes"], QJsonValue(QJsonArray()));
        // Nothing of the save is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"accounts.json"});
    }

    void formatVersions_data()
    {
        // The version may be the number 3 or the text "3". A lower number and an absent key are
        // both treated as an unknown format.
        QTest::addColumn<QJsonValue>("version");
        QTest::addColumn<bool>("loads");
        QTest::newRow("number") << QJsonValue(3) << true;
        QTest::newRow("text") << QJsonValue("3") << true;
        QTest::newRow("older") << QJsonValue(2) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void formatVersions()
    {
        QFETCH(QJsonValue, version);
        QFETCH(bool, loads);
        const QByteArray contents = fileOf({storedAccount("Offline", "a1", "Steve")}, version);
        auto list = listOn(contents);
        // Has to be registered before loadList logs it. Qt Test also fails the test if the
        // announced message never arrives, so this checks the warning as well as silencing it.
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg,
                                 "Unknown format version when loading account list. Existing one will be renamed to \"accounts-old.json\"");
        QCOMPARE(list->loadList(), loads);
        QCOMPARE(list->count(), loads ? 1 : 0);
        if (loads)
            return;
        // The file is moved rather than copied: the old name is free, the bytes are identical and
        // the kept file is readable by its owner only, as it may hold tokens.
        QVERIFY(!QFile::exists(path()));
        QCOMPARE(TestSupport::readFile(path("accounts-old.json")), contents);
        QCOMPARE(modeOf(path("accounts-old.json")), 0600);
    }

    // A kept file is never replaced by the list that could not read it.
    void unusableFilesAreKeptUnderAnotherName_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("keptAs");
        // The text stops inside the array, like a write that was cut short.
        QTest::newRow("not JSON") << QByteArray("{\"formatVersion\": 3, \"accounts\": [") << "accounts-unreadable.json";
        QTest::newRow("not an object") << QByteArray("[]") << "accounts-unreadable.json";
        // Accounts this version cannot see may be in there.
        QTest::newRow("accounts an object")
            << QJsonDocument(QJsonObject{{"formatVersion", 3}, {"accounts", QJsonObject{{"0", storedAccount("MSA", "m1", "Herobrine")}}}})
                   .toJson()
            << "accounts-unreadable.json";
        QTest::newRow("accounts a text") << QByteArray(R"({"formatVersion": 3, "accounts": "Herobrine"})") << "accounts-unreadable.json";
        // The name of an older file is taken already.
        QTest::newRow("old format") << fileOf({storedAccount("Offline", "a1", "Steve")}, 2) << "accounts-old1.json";
    }
    void unusableFilesAreKeptUnderAnotherName()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, keptAs);
        // Takes the first backup name for all rows. Only the "old format" row wants that name, and
        // it has to move on to accounts-old1.json instead of overwriting.
        QVERIFY(TestSupport::writeFile(path("accounts-old.json"), "older still"));
        auto list = listOn(contents);
        ::chmod(QFile::encodeName(path()).constData(), 0644);
        // Starts capturing before the load, so that the warning naming the kept file can be
        // counted below.
        LogCapture log;
        QVERIFY(!list->loadList());
        // Adding an account after the failed load makes the list write a new accounts.json. That
        // is the moment at which the unreadable content would be lost had it not been moved away
        // first.
        list->addAccount(MinecraftAccount::createOffline(QStringLiteral("Alex")));

        QCOMPARE(TestSupport::readFile(path(keptAs)), contents);
        QCOMPARE(modeOf(path(keptAs)), 0600);
        QCOMPARE(TestSupport::readFile(path("accounts-old.json")), QByteArray("older still"));
        // The warning gives the full path of the kept file and appears exactly once, so the later
        // save does not repeat it.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("is kept as \"%1\"").arg(path(keptAs))), 1);
        QCOMPARE(readObject(path())["accounts"].toArray().size(), 1);
        QCOMPARE(modeOf(path()), 0600);
    }

    void loadingKeepsTheFirstOfAProfileAndTheLastDefault()
    {
        // Five entries go in and three accounts come out. "Copy" shares profile id a1 with "First"
        // and is dropped, the two entries with an empty id do not count as duplicates of each
        // other, and the unknown type cannot be parsed. "First" and "NoIdTwo" are both marked
        // active; the later one wins, which is row 2.
        auto list = listOn(fileOf({withActive(storedAccount("Offline", "a1", "First")), storedAccount("Offline", "a1", "Copy"),
                                   storedAccount("Offline", "", "NoIdOne"), withActive(storedAccount("Offline", "", "NoIdTwo")),
                                   QJsonObject{{"type", "Unknown"}}}));
        QTest::ignoreMessage(QtWarningMsg, "Failed to parse account data: type is not recognized.");
        QTest::ignoreMessage(QtWarningMsg, "Failed to load an account.");
        // Attached before the load to show that loading by itself does not emit listChanged.
        QSignalSpy changed(list.get(), &AccountList::listChanged);
        QVERIFY(list->loadList());
        QCOMPARE(profileNames(*list), (QStringList{"First", "NoIdOne", "NoIdTwo"}));
        QCOMPARE(list->defaultAccount(), list->at(2));
        QCOMPARE(changed.size(), 0);
        // Without a profile id the internal id is what tells these two accounts apart.
        QVERIFY(list->at(1)->internalId() != list->at(2)->internalId());

        QVERIFY(list->saveList());
        const QJsonArray saved = readObject(path())["accounts"].toArray();
        // The entry that could not be read is kept as it was, after the accounts.
        QCOMPARE(saved.size(), 4);
        // The stale mark on "First" is gone after saving: the key exists only for row 2.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(saved.at(row).toObject().contains("active"), row == 2);
        QCOMPARE(saved.at(3), QJsonValue(QJsonObject{{"type", "Unknown"}}));
    }

    // An account of a type this version does not know, beside one it knows: a plain start and every save
    // after it keep the entry as it was, tokens and all.
    void unreadEntriesSurviveEverySave()
    {
        const QJsonObject mojang{{"type", "Mojang"},
                                 {"ygg", QJsonObject{{"token", "mojang-access"}, {"refresh_token", "mojang-refresh"}}},
                                 {"profile", QJsonObject{{"id", "p2"}, {"name", "Notch"}}}};
        auto list = listOn(fileOf({mojang, withActive(storedAccount("Offline", "a1", "Steve"))}));
        // The second round reads what the first one wrote. The unread entry came first in the
        // initial file and last in the rewritten one, so both positions are covered.
        for (int round = 0; round < 2; ++round) {
            QTest::ignoreMessage(QtWarningMsg, "Failed to parse account data: type is not recognized.");
            QTest::ignoreMessage(QtWarningMsg, "Failed to load an account.");
            QVERIFY(list->loadList());
            QCOMPARE(profileNames(*list), QStringList{"Steve"});
            // The start-up refresh saves the list.
            QVERIFY(list->saveList());
            const QJsonArray saved = readObject(path())["accounts"].toArray();
            QCOMPARE(saved.size(), 2);
            // Compares the whole object, so losing or altering a single field of the unread entry
            // would fail.
            QCOMPARE(saved.at(1), QJsonValue(mojang));
            QVERIFY(saved.at(0).toObject()["active"].toBool());
            // The next start reads the file it wrote.
            list = std::make_unique<AccountList>(nullptr);
            list->setListFilePath(path(), true);
        }
        // One unknown entry does not make the file unusable, so no backup copy appears.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"accounts.json"});
    }

    void theModelShowsNameTypeAndStatus()
    {
        // No file path is set here; the model works from memory alone.
        AccountList list(nullptr);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        const auto blank = MinecraftAccount::createBlankMSA();
        list.addAccount(steve);
        list.addAccount(blank);
        list.setDefaultAccount(steve);

        QCOMPARE(list.columnCount(), 3);
        // The model is flat: an account row has no child rows.
        QCOMPARE(list.rowCount(list.index(0, 0)), 0);
        const QStringList headers{"Username", "Type", "Status"};
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(list.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), headers.at(column));
            QVERIFY(!list.headerData(column, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty());
            QCOMPARE(list.index(0, column).data(AccountList::AccountPointerRole).value<MinecraftAccountPtr>(), steve);
            QCOMPARE(int(list.flags(list.index(1, column))), 49);
        }
        // Fixes the role's numeric value, so a change to the enum that shifts it shows up here.
        QCOMPARE(AccountList::AccountPointerRole, 884067144);
        QCOMPARE(list.index(0, 0).data().toString(), QStringLiteral("Steve"));
        QCOMPARE(list.index(1, 0).data().toString(), QStringLiteral("No Minecraft profile"));
        QCOMPARE(list.index(0, 1).data().toString(), QStringLiteral("Offline"));
        QCOMPARE(list.index(1, 1).data().toString(), QStringLiteral("MSA"));
        QCOMPARE(list.index(0, 2).data().toString(), QStringLiteral("Unchecked"));
        // The check mark reflects the default account, so at most one row is checked.
        QCOMPARE(list.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(list.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(0, 30));
        // Row 2 is past the end with two accounts and must give an invalid QVariant.
        QVERIFY(!list.data(list.index(2, 0), Qt::DisplayRole).isValid());
        QCOMPARE(int(list.flags(QModelIndex())), 0);

        // Checking a row makes it the default; unchecking another row changes nothing.
        QVERIFY(list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(list.defaultAccount(), blank);
        // Unchecking reports success although it changes nothing, so a view is not told that its
        // edit failed.
        QVERIFY(list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(list.defaultAccount(), blank);
        // An account that is not in the list cannot become the default; the previous choice stays.
        list.setDefaultAccount(MinecraftAccount::createOffline(QStringLiteral("Stranger")));
        QCOMPARE(list.defaultAccount(), blank);
    }

    void addingReplacesTheAccountOfTheSameProfile()
    {
        AccountList list(nullptr);
        list.setListFilePath(path(), true);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        list.addAccount(MinecraftAccount::createOffline(QStringLiteral("Alex")));
        list.addAccount(steve);
        // Adding the same object twice leaves one row: Alex and Steve make the count of 2.
        list.addAccount(steve);
        list.setDefaultAccount(steve);
        QCOMPARE(list.count(), 2);

        // A separate object with the same name counts as the same profile. It takes over row 1 and
        // the default role of the old object.
        const auto again = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        QSignalSpy defaultChanged(&list, &AccountList::defaultAccountChanged);
        list.addAccount(again);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(1), again);
        QCOMPARE(list.defaultAccount(), again);
        // The default is still the same profile, so no change is reported even though the pointer
        // differs.
        QCOMPARE(defaultChanged.size(), 0);
        // The old one no longer reaches the list.
        QSignalSpy listChanged(&list, &AccountList::listChanged);
        // The test's own pointer keeps the replaced object alive. Its signal would still cause
        // listChanged if the list had not disconnected from it.
        emit steve->changed();
        QCOMPARE(listChanged.size(), 0);

        // Accounts signed in from a blank record have no internal id; each gets its own.
        const auto first = MinecraftAccount::createBlankMSA();
        const auto second = MinecraftAccount::createBlankMSA();
        // Clears the ids by hand to imitate such records. Neither has a profile id, so they must
        // be added side by side instead of one replacing the other.
        first->accountData()->internalId.clear();
        second->accountData()->internalId.clear();
        list.addAccount(first);
        list.addAccount(second);
        QVERIFY(!first->internalId().isEmpty());
        QVERIFY(first->internalId() != second->internalId());
    }

    void removingTheDefaultReportsTheDefaultFirst()
    {
        AccountList list(nullptr);
        list.setListFilePath(path(), true);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        list.addAccount(steve);
        list.setDefaultAccount(steve);
        // One shared log for both signals, since two separate spies would show the counts but not
        // the order. The connections come after the setup, so only the removal is recorded.
        QStringList emitted;
        connect(&list, &AccountList::defaultAccountChanged, this, [&] { emitted.append("default"); });
        connect(&list, &AccountList::listChanged, this, [&] { emitted.append("list"); });
        list.removeAccount(list.index(0, 0));
        QCOMPARE(emitted, (QStringList{"default", "list"}));
        // The default becomes null; no other account is promoted.
        QVERIFY(!list.defaultAccount());
        QCOMPARE(readObject(path())["accounts"].toArray().size(), 0);
    }

    void moving()
    {
        AccountList list(nullptr);
        list.setListFilePath(path(), true);
        list.addAccount(MinecraftAccount::createOffline(QStringLiteral("A")));
        list.addAccount(MinecraftAccount::createOffline(QStringLiteral("B")));
        list.addAccount(MinecraftAccount::createOffline(QStringLiteral("C")));

        // Three moves that must do nothing: a shift of 0 from row 1, a shift to row 3 past the
        // end, and a shift to row -1. Only the first one has its message checked.
        QTest::ignoreMessage(QtCriticalMsg, "AccountList: failed to move account from 1 to 1 (3 accounts in total)");
        list.moveAccount(list.index(1, 0), 0);
        list.moveAccount(list.index(2, 0), 1);
        list.moveAccount(list.index(0, 0), -1);
        QCOMPARE(profileNames(list), (QStringList{"A", "B", "C"}));

        // The second argument is an offset, not a target row. A moves from 0 to 1, giving B, A, C;
        // then C moves from 2 by -2 to row 0, giving C, B, A.
        list.moveAccount(list.index(0, 0), 1);
        QCOMPARE(profileNames(list), (QStringList{"B", "A", "C"}));
        list.moveAccount(list.index(2, 0), -2);
        QCOMPARE(profileNames(list), (QStringList{"C", "B", "A"}));
        const QJsonArray saved = readObject(path())["accounts"].toArray();
        QCOMPARE(saved.at(0).toObject()["profile"].toObject()["name"].toString(), QStringLiteral("C"));
    }

    void aMicrosoftAccountRoundTripsThroughASignIn()
    {
        AuthServicesMock services;
        const auto account = MinecraftAccount::createBlankMSA();
        const auto flow = account->login();
        // Both spies are attached before start, because a signal emitted during start would
        // otherwise be missed.
        QSignalSpy browser(flow.get(), &AuthFlow::authorizeWithBrowser);
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        // QSignalSpy::wait only counts new emissions, so the size is checked first; otherwise a
        // signal that has already arrived would end in a timeout.
        QVERIFY(browser.size() == 1 || browser.wait(5000));
        // The signal's first argument is the address to open; answering it stands in for the
        // player signing in.
        services.answerInBrowser(browser.first().first().toUrl());
        QVERIFY(finished.size() == 1 || finished.wait(20000));
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));

        AccountList list(nullptr);
        list.setListFilePath(path(), true);
        list.addAccount(account);
        list.setDefaultAccount(account);
        QCOMPARE(modeOf(path()), 0600);

        // A second list reads the file, so the checks below see only what was really stored, not
        // the state of the live account.
        AccountList read(nullptr);
        read.setListFilePath(path(), false);
        QVERIFY(read.loadList());
        QCOMPARE(read.count(), 1);
        const AccountData* data = read.at(0)->accountData();
        QCOMPARE(read.defaultAccount(), read.at(0));
        QCOMPARE(data->type, AccountType::MSA);
        QCOMPARE(data->msaToken.refreshToken, AuthServicesMock::msaRefreshToken);
        QCOMPARE(data->gameToken.token, AuthServicesMock::gameToken);
        QCOMPARE(data->profileId(), AuthServicesMock::profileId);
        QCOMPARE(data->profileName(), QStringLiteral("Steve"));
        QCOMPARE(data->profile.skin.data, AuthServicesMock::skinPng);
        // A successful sign-in is not remembered as valid: after loading, the account has to be
        // confirmed again.
        QCOMPARE(data->validity, Validity::Unconfirmed);
        QVERIFY(!read.at(0)->internalId().isEmpty());
    }

    // A refresh whose token answer is refused or cut off ends, and ends the account's refresh with it; a
    // refresh token the service revoked leaves the file with the account, so that the player is asked
    // to sign in again rather than the refresh trying it for good.
    void refreshAnswersOfTheTokenEndpoint_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AccountState>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("tokensKept");
        // A 400 answer with invalid_grant means the token is dead: the state becomes Expired, the
        // service's description is shown and the tokens are dropped. The cut-off 200 answer below
        // says nothing about the token, so it is kept for another try.
        QTest::newRow("refresh token revoked")
            << 400
            << QByteArray(
                   R"({"error": "invalid_grant", "error_description": "AADSTS70000: The provided grant has expired due to it being revoked."})")
            << AccountState::Expired << "AADSTS70000: The provided grant has expired due to it being revoked." << false;
        QTest::newRow("answer cut off") << 200 << QByteArray(R"({"token_type": "Bearer", "access_token": )") << AccountState::Errored
                                        << "Failed to refresh token." << true;
    }
    void refreshAnswersOfTheTokenEndpoint()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(AccountState, state);
        QFETCH(QString, message);
        QFETCH(bool, tokensKept);
        AuthServicesMock services;
        // Puts the row's answer in place of the mock's usual one, for the token path only.
        services.server.serve("/consumers/oauth2/v2.0/token", AuthServicesMock::json(status, body));
        auto list = listOn(fileOf({withActive(storedAccount("MSA", "p1", "One"))}));
        QVERIFY(list->loadList());
        const auto account = list->at(0);
        const auto flow = account->refresh();
        QVERIFY(TestSupport::runToEnd(*flow, 10000));
        QVERIFY(!flow->wasSuccessful());
        QCOMPARE(account->accountState(), state);
        QCOMPARE(account->accountData()->lastError(), message);
        QVERIFY(!account->isActive());

        // Nothing here calls saveList; the list writes the file by itself in response to the
        // refresh.
        const QJsonArray saved = readObject(path())["accounts"].toArray();
        QCOMPARE(saved.size(), 1);
        const QJsonObject stored = saved.first().toObject();
        QCOMPARE(stored["profile"].toObject()["name"].toString(), QStringLiteral("One"));
        // A missing key reads as an empty string, which is what the revoked case expects.
        QCOMPARE(stored["msa"].toObject()["refresh_token"].toString(), tokensKept ? QStringLiteral("stored-refresh") : QString());
        // Without a refresh token the account no longer asks for a refresh, which is what stops
        // the endless retries.
        QCOMPARE(account->shouldRefresh(), tokensKept);
    }

    void theBackgroundRefreshTakesTheDefaultFirst()
    {
        AuthServicesMock services;
        auto list = listOn(fileOf(
            {storedAccount("MSA", "p1", "One"), withActive(storedAccount("MSA", "p2", "Two")), storedAccount("MSA", "p3", "Three")}));
        QVERIFY(list->loadList());
        // Cuts the pause between accounts to 10 ms so that three refreshes fit in the test, and
        // leaves the refill at an hour so that no second round starts and spoils the counts.
        list->setRefreshIntervals(10, 3600000);
        LogCapture log;
        list->fillQueue();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QtDebugMsg, "RefreshSchedule: Background account refresh succeeded"), 3, 20000);
        QStringList processed;
        // The account name is the text between the first two quotes of the log line, so the list
        // shows the order in which the queue was worked through.
        for (const QString& line : log.matching(QtDebugMsg, "RefreshSchedule: Processing account"))
            processed.append(line.section(QLatin1Char('"'), 1, 1));
        // The default "Two" is moved to the front and the others keep their file order.
        QCOMPARE(processed, (QStringList{"Two", "One", "Three"}));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("to refresh first")), 1);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->at(row)->accountState(), AccountState::Ready);
        // Refreshed accounts reach the file.
        QCOMPARE(readObject(path())["accounts"].toArray().first().toObject()["ygg"].toObject()["token"].toString(),
                 AuthServicesMock::gameToken);
    }

    void anAbortedRefreshGoesOnLikeAFailedOne()
    {
        AuthServicesMock services;
        // The first answer is slow, which keeps the first account's refresh running until it is
        // aborted. The second answer lets the next account succeed.
        services.server.serve("/consumers/oauth2/v2.0/token",
                              {TestHttpServer::Reply::slow("{}", 1, 5000), AuthServicesMock::msaTokenAnswer()});
        auto list = listOn(fileOf({storedAccount("MSA", "p1", "One"), storedAccount("MSA", "p2", "Two")}));
        QVERIFY(list->loadList());
        list->setRefreshIntervals(10, 3600000);
        LogCapture log;
        list->fillQueue();
        const MinecraftAccountPtr first = list->at(0);
        // fillQueue starts the first refresh within the call, so there is a current task to abort
        // at once.
        QVERIFY(first->isActive());
        QVERIFY(first->currentTask()->abort());
        // Checked without running the event loop: the scheduler hears of the abort during abort
        // itself.
        QCOMPARE(log.count(QtDebugMsg, "RefreshSchedule: Background account refresh failed: \"Aborted\""), 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QtDebugMsg, "RefreshSchedule: Background account refresh succeeded"), 1, 20000);
        QCOMPARE(list->at(1)->accountState(), AccountState::Ready);
        // An abort says nothing about the account, so it goes back to Unchecked rather than to an
        // error state.
        QCOMPARE(first->accountState(), AccountState::Unchecked);
    }

    void theQueuePausesTwentySecondsAndRefillsAfterAnHour()
    {
        AccountList list(nullptr);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        list.addAccount(steve);
        const auto timers = list.findChildren<QTimer*>();
        QCOMPARE(timers.size(), 2);
        // Sorted, so the result does not depend on the order in which findChildren returns the
        // timers.
        const auto activeIntervals = [&timers] {
            QList<int> intervals;
            for (const QTimer* timer : timers)
                if (timer->isActive())
                    intervals.append(timer->interval());
            std::sort(intervals.begin(), intervals.end());
            return intervals;
        };
        // The offline account finishes its refresh within the call, which leaves the 20 second
        // pause before the next one as the only running timer.
        list.requestRefresh(steve->internalId());
        QCOMPARE(activeIntervals(), QList<int>{20000});
        // Calls the slot by name. The list lives in this thread, so it runs immediately; finding
        // the queue empty, it starts the one hour refill timer while the pause is still running.
        QMetaObject::invokeMethod(&list, "tryNext");
        QCOMPARE(activeIntervals(), (QList<int>{20000, 3600000}));
    }

    void forcedAndMissingAccounts()
    {
        AccountList list(nullptr);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        list.addAccount(steve);
        LogCapture log;
        // Without a confirmed profile nothing needs a refresh.
        list.fillQueue();
        QCOMPARE(log.count(QtDebugMsg, "RefreshSchedule: Processing account"), 0);

        // An unknown id is logged and otherwise ignored.
        list.requestRefresh(QStringLiteral("no-such-account"));
        QCOMPARE(log.count(QtDebugMsg, "RefreshSchedule: Account with internal ID \"no-such-account\" not found."), 1);
        // A request by id goes ahead even though fillQueue has just passed the same account over,
        // and it completes before the call returns.
        list.requestRefresh(steve->internalId());
        QCOMPARE(log.count(QtDebugMsg, "RefreshSchedule: Processing account \"Steve\""), 1);
        QCOMPARE(steve->accountState(), AccountState::Ready);
    }
};

// Creates the application object that timers and network replies need, then runs the tests. The
// moc file is included below because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_MAIN(AccountListTest)
#include "AccountListTest.moc"
