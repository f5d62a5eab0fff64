/*
 * Keeps one account's record together with the sign-in or refresh flow that currently works on it.
 * login() and refresh() create a flow over the record and attach() connects its end to
 * authSucceeded or authFailed, which update the record, let the flow go and notify listeners
 * through changed and activityChanged. The flow holds a pointer to m_data, so the account has to
 * outlive the flow's work. The remaining methods derive things from the record: whether a refresh
 * is due, the name and face to show, and the session for a launch.
 */
#include "accounts/MinecraftAccount.h"

#include "accounts/AuthFlow.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QPainter>

namespace {

QString newId()
{
    // Id128 gives 32 hex digits without braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

MinecraftAccount::MinecraftAccount()
{
    m_data.internalId = newId();
}

shared_qobject_ptr<MinecraftAccount> MinecraftAccount::createBlankMSA()
{
    shared_qobject_ptr<MinecraftAccount> account(new MinecraftAccount());
    account->m_data.type = AccountType::MSA;
    return account;
}

// Nothing is asked of a server: token and profile are marked Confirmed right here. The profile id
// follows from the name, so the same name gives the same player each time, while the client token
// is random. No expiry is set, which makes shouldRefresh count from issuedAt.
shared_qobject_ptr<MinecraftAccount> MinecraftAccount::createOffline(const QString& name)
{
    shared_qobject_ptr<MinecraftAccount> account(new MinecraftAccount());
    AccountData& data = account->m_data;
    data.type = AccountType::Offline;
    data.gameToken.token = QStringLiteral("0");
    data.gameToken.validity = Validity::Confirmed;
    data.gameToken.issuedAt = QDateTime::currentDateTimeUtc();
    data.gameToken.extra[QStringLiteral("userName")] = name;
    data.gameToken.extra[QStringLiteral("clientToken")] = newId();
    data.profile.id = uuidFromUsername(name).toString(QUuid::Id128);
    data.profile.name = name;
    data.profile.validity = Validity::Confirmed;
    return account;
}

shared_qobject_ptr<MinecraftAccount> MinecraftAccount::loadFromJsonV3(const QJsonObject& json)
{
    shared_qobject_ptr<MinecraftAccount> account(new MinecraftAccount());
    if (!account->m_data.resumeStateFromV3(json))
        return nullptr;
    return account;
}

QUuid MinecraftAccount::uuidFromUsername(const QString& name)
{
    // MD5 yields the 16 bytes a UUID needs. The name is hashed as written, so "Steve" and "steve"
    // are different players.
    QByteArray digest = QCryptographicHash::hash(QStringLiteral("OfflinePlayer:%1").arg(name).toUtf8(), QCryptographicHash::Md5);
    // A name-based UUID of version 3 with the RFC 4122 variant, without a namespace.
    digest[6] = char((digest[6] & 0x0F) | 0x30);
    // The masks keep the low bits of the digest and set the fixed ones: a byte 6 of 0xA7 becomes
    // 0x37, a byte 8 of 0xFF becomes 0xBF.
    digest[8] = char((digest[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(digest);
}

QJsonObject MinecraftAccount::saveToJson() const
{
    return m_data.saveState();
}

shared_qobject_ptr<AuthFlow> MinecraftAccount::login(bool useDeviceCode)
{
    // Unlike refresh(), this does not return a flow that is already attached but puts the new one
    // in its place.
    return attach(makeShared<AuthFlow>(&m_data, useDeviceCode ? AuthFlow::Action::DeviceCode : AuthFlow::Action::Login));
}

shared_qobject_ptr<AuthFlow> MinecraftAccount::refresh()
{
    if (m_currentTask)
        return m_currentTask;
    return attach(makeShared<AuthFlow>(&m_data, AuthFlow::Action::Refresh));
}

shared_qobject_ptr<AuthFlow> MinecraftAccount::attach(shared_qobject_ptr<AuthFlow> flow)
{
    // A flow attached before is only let go: whoever started it still holds it, and its end still
    // reaches this account.
    m_currentTask = flow;
    connect(flow.get(), &Task::succeeded, this, &MinecraftAccount::authSucceeded);
    connect(flow.get(), &Task::failed, this, &MinecraftAccount::authFailed);
    // With this account as the lambda's context, sender() inside authFailed is still the flow.
    connect(flow.get(), &Task::aborted, this, [this] { authFailed(tr("Aborted")); });
    emit activityChanged(true);
    return flow;
}

void MinecraftAccount::detachTask()
{
    m_currentTask.reset();
    emit activityChanged(false);
}

void MinecraftAccount::authSucceeded()
{
    // Let go before the signals, so that listeners already see isActive() as false.
    m_currentTask.reset();
    emit changed();
    emit activityChanged(false);
}

void MinecraftAccount::authFailed(QString)
{
    // The flow has stored its message as the record's error text already.
    const auto* flow = qobject_cast<const AuthFlow*>(sender());
    // Without a flow as sender the failure counts as Errored, which leaves the record untouched.
    const AccountTaskState state = flow ? flow->taskState() : AccountTaskState::Errored;
    switch (state) {
        case AccountTaskState::Expired: {
            // An offline account has no Microsoft token, so its game token is the one dropped.
            // Absent validity also makes shouldRefresh return false until the user signs in again.
            Token& token = m_data.type == AccountType::Offline ? m_data.gameToken : m_data.msaToken;
            token.token.clear();
            if (m_data.type != AccountType::Offline)
                token.refreshToken.clear();
            token.validity = Validity::Absent;
            m_data.validity = Validity::Absent;
            emit changed();
            break;
        }
        case AccountTaskState::Gone:
            // The tokens stay, but the record as a whole no longer counts as usable.
            m_data.validity = Validity::Absent;
            emit changed();
            break;
        case AccountTaskState::Working:
            // Aborted while a step ran.
            m_data.accountState = AccountState::Unchecked;
            break;
        default:
            break;
    }
    detachTask();
}

bool MinecraftAccount::shouldRefresh() const
{
    // A refresh would replace the token a running game was started with.
    if (isInUse())
        return false;
    if (m_data.validity == Validity::Absent)
        return false;
    if (m_data.validity == Validity::Unconfirmed)
        return true;
    // Without a stored expiry the token is taken to last 86400 seconds, a day from its issue. It
    // is due once less than 43200 seconds, half a day, remain: issued at 00:00, it is refreshed
    // after 12:00. For a past expiry secsTo is negative, so that is due too.
    QDateTime expiry = m_data.gameToken.expiresAt;
    if (!expiry.isValid())
        expiry = m_data.gameToken.issuedAt.addSecs(86400);
    return QDateTime::currentDateTimeUtc().secsTo(expiry) < 43200;
}

QString MinecraftAccount::displayName() const
{
    switch (m_data.accountState) {
        case AccountState::Unchecked:
        case AccountState::Working:
        case AccountState::Offline:
        case AccountState::Ready:
            return m_data.profileName();
        default:
            return QStringLiteral("\u26A0 %1").arg(m_data.profileName());
    }
}

QPixmap MinecraftAccount::getFace(int width, int height) const
{
    QImage skin;
    if (!skin.loadFromData(m_data.profile.skin.data, "PNG"))
        return {};
    QPixmap face(8, 8);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    // In the skin image the face is the 8 by 8 square at (8, 8) and the hat layer the one at (40,
    // 8). The hat is drawn second so that its opaque pixels cover the face. Fast scaling keeps the
    // pixels sharp, and a 64 by 32 request gives 32 by 32.
    painter.drawImage(QPoint(0, 0), skin, QRect(8, 8, 8, 8));
    painter.drawImage(QPoint(0, 0), skin, QRect(40, 8, 8, 8));
    painter.end();
    return face.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
}

void MinecraftAccount::fillSession(const AuthSessionPtr& session) const
{
    session->access_token = m_data.accessToken();
    session->player_name = m_data.profileName();
    session->uuid = m_data.profileId();
    // A record without a profile id still needs a player id to launch, so the offline id of the
    // name stands in.
    if (session->uuid.isEmpty())
        session->uuid = uuidFromUsername(session->player_name).toString(QUuid::Id128);
    switch (m_data.type) {
        case AccountType::MSA:
            session->user_type = QStringLiteral("msa");
            break;
        case AccountType::Offline:
            session->user_type = QStringLiteral("offline");
            break;
        default:
            session->user_type = QStringLiteral("unknown");
            break;
    }
    // A dash marks a session without a token; otherwise the text joins token and profile id, as in
    // "token:abc:0123".
    if (session->access_token.isEmpty())
        session->session = QStringLiteral("-");
    else
        session->session = QStringLiteral("token:%1:%2").arg(session->access_token, m_data.profileId());
}

void MinecraftAccount::ensureInternalId()
{
    if (m_data.internalId.isEmpty())
        m_data.internalId = newId();
}

void MinecraftAccount::incrementUses()
{
    // Comparing the state before and after the base call reports just the step from unused to
    // used; a second game on the same account emits nothing.
    const bool wasInUse = isInUse();
    Usable::incrementUses();
    if (!wasInUse && isInUse()) {
        emit changed();
        qWarning() << "Profile" << m_data.profileId() << "is now in use.";
    }
}

void MinecraftAccount::decrementUses()
{
    // The mirror of incrementUses: listeners hear of it when the last use ends, not at each
    // decrement.
    const bool wasInUse = isInUse();
    Usable::decrementUses();
    if (wasInUse && !isInUse()) {
        emit changed();
        qWarning() << "Profile" << m_data.profileId() << "is no longer in use.";
    }
}
