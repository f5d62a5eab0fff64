/*
 * Checks how an account derives its identity, fills game sessions, decides when it is due for a
 * refresh, and attaches and ends its sign-in flows. The tests write their starting state straight
 * into accountData(), the same data that the account's methods then work from, so most cases need
 * no sign-in. The two tests at the end run flows against AuthServicesMock, whose reply has to be
 * registered before the flow starts. Signals are counted as well as end states, because a surplus
 * or missing notification counts as a failure. Qt Test runs a method once for each row of the
 * _data method with the same name.
 */
#include "accounts/MinecraftAccount.h"

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "AuthServicesMock.h"
#include "PngData.h"
#include "TaskFixtures.h"
#include "accounts/AuthFlow.h"

namespace {

using TestSupport::pngOf;

// A Microsoft account as read back from the accounts file.
MinecraftAccountPtr storedMsaAccount(const QString& clientId)
{
    // The token values are distinct, so a test can tell which of them outlived a flow. Unconfirmed
    // is the validity for which the shouldRefresh rows expect a refresh, even with a token issued
    // just now.
    auto account = MinecraftAccount::createBlankMSA();
    AccountData* data = account->accountData();
    data->msaClientId = clientId;
    data->msaToken.token = QStringLiteral("stored-msa");
    data->msaToken.refreshToken = QStringLiteral("stored-refresh-Nq27pD");
    data->gameToken.token = QStringLiteral("stored-game");
    data->profile.id = QStringLiteral("stored-profile");
    data->profile.name = QStringLiteral("Old");
    data->validity = Validity::Unconfirmed;
    return account;
}

}  // namespace

class MinecraftAccountTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offlineUuidsFollowTheGamesRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uuid");
        // This row pins the result to a literal. Its 13th digit, 3, is the UUID version for MD5
        // names, and its 17th, 9 (binary 1001), starts with the DCE variant bits 10. The Steve row
        // computes its expected value with the tested function, so there the version, variant and
        // case checks do the work.
        QTest::newRow("abc") << "abc"
                             << "3d5cec06bd1531fa982f5dac8c06f1c7";
        QTest::newRow("Steve") << "Steve" << MinecraftAccount::uuidFromUsername(QStringLiteral("Steve")).toString(QUuid::Id128);
    }
    void offlineUuidsFollowTheGamesRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, uuid);
        const QUuid id = MinecraftAccount::uuidFromUsername(name);
        QCOMPARE(id.toString(QUuid::Id128), uuid);
        QCOMPARE(id.version(), QUuid::Md5);
        QCOMPARE(id.variant(), QUuid::DCE);
        // The name is hashed as written: "abc" and "ABC" are two different players.
        QVERIFY(MinecraftAccount::uuidFromUsername(name.toUpper()) != id);
    }

    void offlineAccountsHoldAFixedTokenAndTheirOwnClientToken()
    {
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        // A second account with the same name separates what follows from the name (the profile
        // id) from what is made anew per account (the client token and the internal id).
        const auto twin = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        const AccountData* data = steve->accountData();
        QCOMPARE(data->type, AccountType::Offline);
        QCOMPARE(data->gameToken.token, QStringLiteral("0"));
        QCOMPARE(data->gameToken.validity, Validity::Confirmed);
        QVERIFY(data->gameToken.issuedAt.isValid());
        QCOMPARE(data->gameToken.extra.value("userName").toString(), QStringLiteral("Steve"));
        // Matches a UUID written without braces or dashes: exactly 32 lower-case hex digits. The
        // anchors make longer texts fail too.
        static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
        QVERIFY(hex32.match(data->gameToken.extra.value("clientToken").toString()).hasMatch());
        QCOMPARE(data->profileName(), QStringLiteral("Steve"));
        QCOMPARE(data->profileId(), MinecraftAccount::uuidFromUsername(QStringLiteral("Steve")).toString(QUuid::Id128));
        // The validity of the account is separate from that of its game token: the token is
        // Confirmed from the start, while the account stays Absent and Unchecked until a flow has
        // run, as flowsAttachAndDetach() shows.
        QCOMPARE(data->validity, Validity::Absent);
        QCOMPARE(steve->accountState(), AccountState::Unchecked);
        QVERIFY(hex32.match(steve->internalId()).hasMatch());

        QCOMPARE(twin->accountData()->profileId(), data->profileId());
        QVERIFY(twin->accountData()->gameToken.extra.value("clientToken") != data->gameToken.extra.value("clientToken"));
        QVERIFY(twin->internalId() != steve->internalId());
    }

    void sessionsCarryTheAccountsIdentity()
    {
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        auto session = std::make_shared<AuthSession>();
        steve->fillSession(session);
        const QString uuid = MinecraftAccount::uuidFromUsername(QStringLiteral("Steve")).toString(QUuid::Id128);
        // The session text is "token:", the access token, a colon and the profile id. With the
        // fixed token of an offline account it starts "token:0:".
        QCOMPARE(session->session, QStringLiteral("token:0:") + uuid);
        QCOMPARE(session->access_token, QStringLiteral("0"));
        QCOMPARE(session->player_name, QStringLiteral("Steve"));
        QCOMPARE(session->uuid, uuid);
        QCOMPARE(session->user_type, QStringLiteral("offline"));
        QCOMPARE(session->serializeUserProperties(), QStringLiteral("{}"));

        // MakeOffline() swaps the player name and blanks the session text to "-", but the uuid
        // stays the one derived from Steve, not one for Alex.
        QVERIFY(session->MakeOffline(QStringLiteral("Alex")));
        QCOMPARE(session->session, QStringLiteral("-"));
        QCOMPARE(session->access_token, QStringLiteral("0"));
        QCOMPARE(session->player_name, QStringLiteral("Alex"));
        QCOMPARE(session->uuid, uuid);
        QCOMPARE(session->user_type, QStringLiteral("offline"));
    }

    void sessionsOfIncompleteMicrosoftAccounts_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("profileId");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("uuid");
        // Without a profile id the session falls back to the id an offline player of the same name
        // would have. The test gives each row the profile name Steve, so this one value fits.
        const QString derived = MinecraftAccount::uuidFromUsername(QStringLiteral("Steve")).toString(QUuid::Id128);
        // A missing token affects the session text alone: it becomes "-", while the uuid is still
        // filled from the profile.
        QTest::newRow("no token") << ""
                                  << "0f7c"
                                  << "-"
                                  << "0f7c";
        QTest::newRow("no profile id") << "game"
                                       << ""
                                       << "token:game:" << derived;
        QTest::newRow("complete") << "game"
                                  << "0f7c"
                                  << "token:game:0f7c"
                                  << "0f7c";
    }
    void sessionsOfIncompleteMicrosoftAccounts()
    {
        QFETCH(QString, token);
        QFETCH(QString, profileId);
        QFETCH(QString, session);
        QFETCH(QString, uuid);
        auto account = MinecraftAccount::createBlankMSA();
        account->accountData()->gameToken.token = token;
        account->accountData()->profile.id = profileId;
        account->accountData()->profile.name = QStringLiteral("Steve");
        auto filled = std::make_shared<AuthSession>();
        account->fillSession(filled);
        QCOMPARE(filled->session, session);
        QCOMPARE(filled->uuid, uuid);
        QCOMPARE(filled->user_type, QStringLiteral("msa"));
    }

    void shouldRefresh_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<Validity>("validity");
        QTest::addColumn<qint64>("issuedSecondsAgo");
        QTest::addColumn<qint64>("expiresInMs");
        QTest::addColumn<bool>("expected");
        const qint64 hour = 3600;
        // Stands for "no expiry time". Zero or -1 would be poor markers, since negative values are
        // real input here: -1000 means expired one second ago.
        const qint64 none = std::numeric_limits<qint64>::min();
        // Being in use outranks expiry: the token ran out a second ago, yet no refresh is due
        // while the account is in use.
        QTest::newRow("in use, expired long ago") << true << Validity::Confirmed << 100 * hour << qint64(-1000) << false;
        QTest::newRow("without a profile") << false << Validity::Absent << 100 * hour << none << false;
        QTest::newRow("read from the file") << false << Validity::Unconfirmed << qint64(0) << none << true;
        // Without an expiry time the age of the token decides. The limit lies between the 11 hours
        // of the next row and the 13 hours of this one.
        QTest::newRow("issued 13 h ago, no expiry") << false << Validity::Confirmed << 13 * hour << none << true;
        QTest::newRow("issued 11 h ago, no expiry") << false << Validity::Confirmed << 11 * hour << none << false;
        // Half a second more, so that the second cannot tick over during the test.
        QTest::newRow("43200 s left") << false << Validity::Confirmed << qint64(0) << qint64(43200500) << false;
        // With an expiry time the rest of the lifetime decides: 43200 s, or 12 hours, is still
        // enough and one second less is not. This row needs no half second of margin, because time
        // passing during the test only shortens the rest.
        QTest::newRow("43199 s left") << false << Validity::Confirmed << qint64(0) << qint64(43199000) << true;
        QTest::newRow("expired") << false << Validity::Confirmed << qint64(0) << qint64(-1000) << true;
    }
    void shouldRefresh()
    {
        QFETCH(bool, inUse);
        QFETCH(Validity, validity);
        QFETCH(qint64, issuedSecondsAgo);
        QFETCH(qint64, expiresInMs);
        QFETCH(bool, expected);
        auto account = MinecraftAccount::createBlankMSA();
        AccountData* data = account->accountData();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        data->validity = validity;
        data->gameToken.issuedAt = now.addSecs(-issuedSecondsAgo);
        // For the marker value expiresAt is left as createBlankMSA() set it, which is how the "no
        // expiry" rows come about.
        if (expiresInMs != std::numeric_limits<qint64>::min())
            data->gameToken.expiresAt = now.addMSecs(expiresInMs);
        // The use has to last until shouldRefresh() has been asked, so it can't live inside the if
        // block. Declared after the account, it is destroyed before it and never holds a dangling
        // pointer.
        std::optional<ScopedUse> use;
        if (inUse) {
            // Both messages are announced up front, since the second one appears only when the use
            // ends on leaving the test. Qt Test also fails the test if an announced message never
            // comes.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is now in use"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no longer in use"));
            use.emplace(account.get());
        }
        QCOMPARE(account->shouldRefresh(), expected);
    }

    void countsItsUsesAndReportsTheFirstAndTheLast()
    {
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        QSignalSpy changed(steve.get(), &MinecraftAccount::changed);
        LogCapture log;
        {
            // The inner scope ends both uses before the checks below. The signal belongs to the
            // steps from 0 to 1 and from 1 to 0: two uses give one signal, and ending both gives
            // one more. The log likewise holds a single message for each of the two steps.
            ScopedUse first(steve.get());
            ScopedUse second(steve.get());
            QVERIFY(steve->isInUse());
            QCOMPARE(changed.size(), 1);
        }
        QVERIFY(!steve->isInUse());
        QCOMPARE(changed.size(), 2);
        const QString id = steve->accountData()->profileId();
        QCOMPARE(log.matching(QtWarningMsg, QStringLiteral("Profile")),
                 (QStringList{QStringLiteral("Profile \"%1\" is now in use.").arg(id),
                              QStringLiteral("Profile \"%1\" is no longer in use.").arg(id)}));
    }

    void displayNameWarnsAboutAccountsThatNeedAttention_data()
    {
        QTest::addColumn<AccountState>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("offline") << AccountState::Offline << "Steve";
        QTest::newRow("ready") << AccountState::Ready << "Steve";
        QTest::newRow("expired") << AccountState::Expired << "\u26A0 Steve";
        QTest::newRow("errored") << AccountState::Errored << "\u26A0 Steve";
    }
    void displayNameWarnsAboutAccountsThatNeedAttention()
    {
        QFETCH(AccountState, state);
        QFETCH(QString, name);
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        // The state is set by hand, so no flow has to fail first to produce Expired or Errored.
        steve->accountData()->accountState = state;
        QCOMPARE(steve->displayName(), name);
    }

    void theFaceIsTheSkinsFaceUnderItsHat()
    {
        // The format has an alpha channel and the fill is transparent, so the hat layer covers
        // nothing but the one pixel set below. An opaque fill would hide the face.
        QImage skin(64, 64, QImage::Format_ARGB32);
        skin.fill(Qt::transparent);
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                skin.setPixel(x, y, qRgb(200, 0, 0));
        // The hat lies 32 pixels to the right of the face, so (40, 8) covers the face's corner (8,
        // 8). Scaled from 8 to 24, each skin pixel becomes a 3 × 3 block: (1, 1) falls in the blue
        // hat block, (4, 1) in the red one beside it, and (23, 23) in the far corner.
        skin.setPixel(40, 8, qRgb(0, 0, 200));
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        steve->accountData()->profile.skin.data = pngOf(skin);
        const QImage face = steve->getFace(24, 24).toImage();
        QCOMPARE(face.size(), QSize(24, 24));
        QCOMPARE(face.pixel(1, 1), qRgb(0, 0, 200));
        QCOMPARE(face.pixel(4, 1), qRgb(200, 0, 0));
        QCOMPARE(face.pixel(23, 23), qRgb(200, 0, 0));

        // Replacing the bytes after a good face was drawn shows that getFace() works from the
        // current data, and that undecodable data gives a null result.
        steve->accountData()->profile.skin.data = "not a PNG";
        QVERIFY(steve->getFace(24, 24).isNull());
    }

    void flowsAttachAndDetach()
    {
        const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        QSignalSpy activity(steve.get(), &MinecraftAccount::activityChanged);
        // The flow is attached as soon as refresh() returns, before anything runs it. A second
        // call hands out the same flow and does not start a rival one.
        const auto refresh = steve->refresh();
        QCOMPARE(steve->refresh(), refresh);
        QVERIFY(steve->isActive());
        // A sign-in started meanwhile replaces it; the refresh keeps running for whoever holds it.
        const auto login = steve->login();
        QVERIFY(login != refresh);
        QCOMPARE(steve->currentTask(), login);
        // The login is never run here. The end of the refresh it replaced is enough to leave the
        // account inactive, and the last activity signal carries false.
        QVERIFY(TestSupport::runToEnd(*refresh));
        QVERIFY(refresh->wasSuccessful());
        QVERIFY(!steve->isActive());
        QCOMPARE(activity.size(), 3);
        QCOMPARE(activity.last().first().toBool(), false);
        // An offline account's flow has nothing to do and makes the account ready.
        QCOMPARE(steve->accountState(), AccountState::Ready);
        QCOMPARE(steve->accountData()->validity, Validity::Confirmed);
    }

    void anAbortedRefreshLeavesTheTokensAlone()
    {
        AuthServicesMock services;
        // The slow reply keeps the token request pending, so that abort() meets a flow that is
        // still at work.
        services.server.serve("/consumers/oauth2/v2.0/token", TestHttpServer::Reply::slow("{}", 1, 5000));
        const auto account = storedMsaAccount(services.auth.msaClientIdOverride);
        QSignalSpy changed(account.get(), &MinecraftAccount::changed);
        const auto flow = account->refresh();
        flow->start();
        QCOMPARE(account->accountState(), AccountState::Working);
        QVERIFY(flow->abort());
        // An abort is not an error: the state goes back to Unchecked, no change is announced, and
        // both stored tokens stay, so a later refresh can use them.
        QCOMPARE(account->accountState(), AccountState::Unchecked);
        QVERIFY(!account->isActive());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(account->accountData()->msaToken.refreshToken, QStringLiteral("stored-refresh-Nq27pD"));
        QCOMPARE(account->accountData()->gameToken.token, QStringLiteral("stored-game"));
    }

    void anExpiredSignInDropsTheMicrosoftTokensOnly()
    {
        AuthServicesMock services;
        services.server.serve("/consumers/oauth2/v2.0/devicecode", AuthServicesMock::json(400, R"({"error": "expired_token"})"));
        const auto account = storedMsaAccount(services.auth.msaClientIdOverride);
        QSignalSpy changed(account.get(), &MinecraftAccount::changed);
        // Passing true leads the sign-in to the device code address, the one the mock answers with
        // "expired_token".
        const auto flow = account->login(true);
        QVERIFY(TestSupport::runToEnd(*flow));
        QCOMPARE(flow->taskState(), AccountTaskState::Expired);
        const AccountData* data = account->accountData();
        QVERIFY(data->msaToken.token.isEmpty());
        QVERIFY(data->msaToken.refreshToken.isEmpty());
        QCOMPARE(data->msaToken.validity, Validity::Absent);
        // With the account's validity Absent, shouldRefresh() no longer asks for a refresh, as its
        // "without a profile" row shows. The game token is left in place.
        QCOMPARE(data->validity, Validity::Absent);
        QCOMPARE(data->gameToken.token, QStringLiteral("stored-game"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!account->isActive());
    }
};

// The flows and their network traffic need an application object and its event loop. The moc file
// follows because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(MinecraftAccountTest)
#include "MinecraftAccountTest.moc"
