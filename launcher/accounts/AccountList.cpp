/*
 * Keeps the game accounts as a flat table model, stores them in one JSON file and refreshes their
 * sign-ins one after another in the background. Changes to the list go through onListChanged() or
 * onDefaultAccountChanged(), which save first when autosave is on and then signal. A file that
 * cannot be understood is moved aside and not overwritten, and single unreadable entries are
 * carried along into the next save. Refreshing works on a queue of internal ids: fillQueue() fills
 * it, tryNext() starts one task, and the task's end arms a timer for the next.
 */
#include "accounts/AccountList.h"

#include "accounts/AuthFlow.h"
#include "accounts/UniqueFile.h"
#include "filesystem/PSaveFile.h"
#include "filesystem/Paths.h"
#include "utils/Json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSize>

namespace {

// The file holds every account's tokens in the clear.
constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Names for files set aside: the first for a list with another format version, the second for one
// that cannot be opened or parsed, or whose "accounts" is no list.
const QString oldFormatName = QStringLiteral("accounts-old.json");
const QString unreadableName = QStringLiteral("accounts-unreadable.json");

}  // namespace

AccountList::AccountList(QObject* parent) : QAbstractListModel(parent)
{
    // Both timers fire once and are armed again by the code they lead to, so a new fill is
    // scheduled only after the queue has run empty.
    m_fillTimer.setSingleShot(true);
    m_nextTimer.setSingleShot(true);
    connect(&m_fillTimer, &QTimer::timeout, this, &AccountList::fillQueue);
    connect(&m_nextTimer, &QTimer::timeout, this, &AccountList::tryNext);
}

int AccountList::rowCount(const QModelIndex& parent) const
{
    // A valid parent is an account row, and rows have no children in a flat model.
    return parent.isValid() ? 0 : count();
}

int AccountList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const MinecraftAccountPtr& account = m_accounts.at(index.row());
    // Answered before the column is looked at, so any cell of a row gives its account.
    if (role == AccountPointerRole)
        return QVariant::fromValue(account);
    switch (index.column()) {
        case ProfileNameColumn:
            switch (role) {
                case Qt::DisplayRole:
                    return account->profileName();
                case Qt::DecorationRole: {
                    const QPixmap face = account->getFace(24, 24);
                    return face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")).pixmap(24, 24) : face;
                }
                case Qt::CheckStateRole:
                    // The check mark in the name column shows which account is the default.
                    return account == m_defaultAccount ? Qt::Checked : Qt::Unchecked;
                case Qt::SizeHintRole:
                    return QSize(0, 30);
                default:
                    return {};
            }
        case TypeColumn:
            if (role != Qt::DisplayRole)
                return {};
            switch (account->accountData()->type) {
                case AccountType::MSA:
                    return tr("MSA", "Account type");
                case AccountType::Offline:
                    return tr("Offline", "Account type");
            }
            return tr("Unknown", "Account type");
        case StatusColumn:
            if (role != Qt::DisplayRole)
                return {};
            return getAccountStatus(account->accountState());
        default:
            return {};
    }
}

// Checking a row makes its account the default and unchecking the default row leaves no default;
// unchecking another row changes nothing. Other roles store nothing, yet the row is still
// announced as changed and true is returned.
bool AccountList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= count())
        return false;
    if (role == Qt::CheckStateRole) {
        const MinecraftAccountPtr account = m_accounts.at(index.row());
        if (value.toInt() == Qt::Checked)
            setDefaultAccount(account);
        else if (account == m_defaultAccount)
            setDefaultAccount(nullptr);
    }
    emit dataChanged(index, index.siblingAtColumn(StatusColumn));
    return true;
}

QVariant AccountList::headerData(int section, Qt::Orientation, int role) const
{
    // The titles are only marked for translation here and translated at each call. The entries
    // must stay in column order, because the section number is the index.
    static const struct {
        const char* title;
        const char* toolTip;
    } headers[] = {
        {QT_TR_NOOP("Username"), QT_TR_NOOP("Minecraft username associated with the account.")},
        {QT_TR_NOOP("Type"), QT_TR_NOOP("Type of the account (MSA or Offline)")},
        {QT_TR_NOOP("Status"), QT_TR_NOOP("Current status of the account.")},
    };
    if (section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return tr(headers[section].title);
    if (role == Qt::ToolTipRole)
        return tr(headers[section].toolTip);
    return {};
}

Qt::ItemFlags AccountList::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= count())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

// Only remembers the settings; reading the file takes a separate loadList() call.
void AccountList::setListFilePath(QString path, bool autosave)
{
    m_listFilePath = std::move(path);
    m_autosave = autosave;
}

// Returns true for a loaded list and for a file that does not exist yet. On failure the accounts
// in memory stay as they are, and m_setAsideBeforeSave may name where the next save has to move
// the present file.
bool AccountList::loadList()
{
    if (m_listFilePath.isEmpty()) {
        qCritical() << "Can't load Mojang account list. No file path given and no default set.";
        return false;
    }
    // What the file holds and cannot be read is known from this load on.
    m_unreadEntries = QJsonArray();
    // A first start: no list yet is an empty one.
    if (!FS::entryExists(m_listFilePath)) {
        qDebug() << "No account list file" << m_listFilePath << "yet";
        return true;
    }
    QFile file(m_listFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << QStringLiteral("Failed to read the account list file %1 (%2).").arg(m_listFilePath, file.errorString());
        // The file is there but could not be opened, so the next save must keep it under another
        // name before writing a new list.
        if (file.exists())
            m_setAsideBeforeSave = unreadableName;
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const auto root = Json::requireObject(bytes, QStringLiteral("account list file"));
    if (!root) {
        qCritical() << "Failed to parse account list file:" << root.error();
        m_setAsideBeforeSave = unreadableName;
        return false;
    }
    // A missing version converts to 0 and so counts as an unknown format.
    if (root->value(QStringLiteral("formatVersion")).toVariant().toInt() == 3)
        return loadV3(*root);

    qWarning() << "Unknown format version when loading account list. Existing one will be renamed to" << oldFormatName;
    // Here the file is renamed at once; only if that fails is the move left to the next save.
    if (!setFileAside(oldFormatName))
        m_setAsideBeforeSave = oldFormatName;
    return false;
}

bool AccountList::loadV3(const QJsonObject& root)
{
    const QJsonValue entries = root.value(QStringLiteral("accounts"));
    // A list that is no list may hold accounts this version cannot see: the file is kept before a save replaces it.
    if (!entries.isArray() && !entries.isUndefined() && !entries.isNull()) {
        qCritical() << "Failed to parse account list file: \"accounts\" is not a list";
        m_setAsideBeforeSave = unreadableName;
        return false;
    }
    // The whole load is one model reset, so views are told once and not for each account.
    beginResetModel();
    for (const QJsonValue& value : entries.toArray()) {
        const QJsonObject stored = value.toObject();
        const MinecraftAccountPtr account = MinecraftAccount::loadFromJsonV3(stored);
        if (!account) {
            qWarning() << "Failed to load an account.";
            // Kept as it is: it may be an account of another version or type, with its tokens.
            m_unreadEntries.append(value);
            continue;
        }
        const QString profileId = account->accountData()->profileId();
        // The first entry with a given profile id wins. Accounts with an empty id are not
        // compared, so several of them can stand side by side.
        if (!profileId.isEmpty() && findAccountByProfileId(profileId) != -1)
            continue;
        // The refresh queue finds accounts by this id, so each account needs one before it joins
        // the list.
        account->ensureInternalId();
        connectAccount(account);
        m_accounts.append(account);
        // Assigned directly, so loading neither saves the file nor signals a new default. If
        // several entries are marked active, the last one counts.
        if (stored.value(QStringLiteral("active")).toBool(false))
            m_defaultAccount = account;
    }
    endResetModel();
    return true;
}

// Makes the folder, moves a file that could not be read out of the way, then writes the accounts
// followed by the unread entries. A false return from any of these steps means that no new list
// was written.
bool AccountList::saveList()
{
    if (m_listFilePath.isEmpty()) {
        qCritical() << "Can't save Mojang account list. No file path given and no default set.";
        return false;
    }
    if (!FS::ensureFilePathExists(m_listFilePath))
        return false;
    // If the file has vanished in the meantime there is nothing to keep, and the save goes on.
    if (!m_setAsideBeforeSave.isEmpty() && FS::entryExists(m_listFilePath)) {
        if (!setFileAside(m_setAsideBeforeSave)) {
            qCritical() << "Not saving the account list: the file" << m_listFilePath << "could not be kept under another name";
            return false;
        }
    }
    // Cleared only once the old file is out of the way: a failed attempt is repeated by the next
    // save, and a later save does not push a good list aside.
    m_setAsideBeforeSave.clear();

    qDebug() << "Writing account list to" << m_listFilePath;
    qDebug() << "Building JSON data structure.";
    QJsonObject root;
    root[QStringLiteral("formatVersion")] = 3;
    qDebug() << "Building account array.";
    QJsonArray accounts;
    for (const MinecraftAccountPtr& account : std::as_const(m_accounts)) {
        QJsonObject stored = account->saveToJson();
        // The key is added for the default account alone; loadV3() reads its absence as false.
        if (account == m_defaultAccount)
            stored[QStringLiteral("active")] = true;
        accounts.append(stored);
    }
    // The unread entries go to the end: a file holding A, X, B with X unreadable is written back
    // as A, B, X.
    for (const QJsonValue& unread : std::as_const(m_unreadEntries))
        accounts.append(unread);
    root[QStringLiteral("accounts")] = accounts;
    qDebug() << "Writing account list to file.";
    return writeFile(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

bool AccountList::writeFile(const QByteArray& json)
{
    PSaveFile file(m_listFilePath);
    // The temporary file gets its permissions before the first byte, whatever the umask allowed.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
        qCritical().noquote() << QStringLiteral("Failed to save the account list file %1 (%2).").arg(m_listFilePath, file.errorString());
        file.cancelWriting();
        return false;
    }
    file.write(json);
    if (!file.commit()) {
        qDebug() << "Failed to save accounts to" << m_listFilePath << "error:" << file.errorString();
        return false;
    }
    qDebug() << "Saved account list to" << m_listFilePath;
    return true;
}

bool AccountList::setFileAside(const QString& preferredName)
{
    // Takes a name in the folder of the list file, so the rename stays within one directory. An
    // empty result means that no name was found.
    const QString target = getUniqueFile(QFileInfo(m_listFilePath).absolutePath(), preferredName);
    if (target.isEmpty() || !QFile::rename(m_listFilePath, target)) {
        qWarning() << "Could not keep the account list file" << m_listFilePath << "as" << preferredName;
        return false;
    }
    // Only a warning, because the file has already been moved and the caller may go on.
    if (!QFile::setPermissions(target, ownerOnly))
        qWarning() << "Could not make" << target << "readable by its owner only";
    qWarning() << "The account list file" << m_listFilePath << "is kept as" << target;
    return true;
}

void AccountList::connectAccount(const MinecraftAccountPtr& account)
{
    connect(account.get(), &MinecraftAccount::changed, this, &AccountList::accountChanged);
    connect(account.get(), &MinecraftAccount::activityChanged, this, &AccountList::accountActivityChanged);
}

void AccountList::disconnectAccount(const MinecraftAccountPtr& account)
{
    // The null arguments cover every signal of the account and every slot of this list, so a
    // connection added in connectAccount() is undone here too. Other listeners of the account are
    // not touched.
    disconnect(account.get(), nullptr, this, nullptr);
}

// Returns the first matching row or -1. An empty id would match the first account without a
// profile, which is why callers test for that beforehand.
int AccountList::findAccountByProfileId(const QString& id) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_accounts.at(row)->accountData()->profileId() == id)
            return row;
    }
    return -1;
}

MinecraftAccountPtr AccountList::getAccountByProfileName(const QString& name) const
{
    for (const MinecraftAccountPtr& account : m_accounts) {
        // Compares the displayed name, which for an account without one is the translated
        // placeholder.
        if (account->profileName() == name)
            return account;
    }
    return nullptr;
}

// Adds an account at the end, or puts it in the place of one with the same profile id. Null and an
// account that is already listed are ignored, the latter before connecting, since a second
// connection would deliver each signal twice.
void AccountList::addAccount(const MinecraftAccountPtr& account)
{
    if (!account)
        return;
    if (m_accounts.contains(account)) {
        qDebug() << "Tried to add account that's already on the accounts list!";
        return;
    }
    account->ensureInternalId();
    connectAccount(account);

    const QString profileId = account->accountData()->profileId();
    // An account without a profile id replaces nothing and is appended.
    if (const int row = profileId.isEmpty() ? -1 : findAccountByProfileId(profileId); row != -1) {
        qDebug() << "Replacing old account with a new one with the same profile ID!";
        const MinecraftAccountPtr old = m_accounts.at(row);
        // The new account keeps the row, and below also the default role, of the old one. The
        // number of rows does not change, so a dataChanged for the row is enough.
        m_accounts[row] = account;
        if (old == m_defaultAccount)
            m_defaultAccount = account;
        disconnectAccount(old);
        emitRowChanged(row);
        onListChanged();
        return;
    }
    const int row = count();
    qDebug() << "Inserting account at index" << row;
    beginInsertRows(QModelIndex(), row, row);
    m_accounts.append(account);
    endInsertRows();
    onListChanged();
}

void AccountList::removeAccount(QModelIndex index)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return;
    const int row = index.row();
    const MinecraftAccountPtr account = m_accounts.at(row);
    if (account == m_defaultAccount) {
        // Cleared while the row still exists, so no listener sees a default account that has left
        // the list. With autosave on, removing the default saves twice: here and at the end.
        m_defaultAccount = nullptr;
        onDefaultAccountChanged();
    }
    disconnectAccount(account);
    beginRemoveRows(QModelIndex(), row, row);
    m_accounts.removeAt(row);
    endRemoveRows();
    onListChanged();
}

// Moves a row by delta places and ignores a move that would leave the list.
void AccountList::moveAccount(QModelIndex index, int delta)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int target = row + delta;
    if (target < 0 || row >= count() || target >= count())
        return;
    // Qt wants the row before which the item lands, counted before the move. Moving row 1 down by
    // one gives target 2 but needs 3; moving it up by one gives 0 for both. QList::move() below
    // takes the final position instead. A delta of 0 makes beginMoveRows() refuse, so nothing
    // changes.
    if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), delta > 0 ? target + 1 : target)) {
        qCritical().noquote() << "AccountList: failed to move account from" << row << "to" << target
                              << QStringLiteral("(%1 accounts in total)").arg(count());
        return;
    }
    m_accounts.move(row, target);
    endMoveRows();
    onListChanged();
}

// Null clears the default. An account that is not in the list, or is already the default, is
// ignored without a save or a signal.
void AccountList::setDefaultAccount(MinecraftAccountPtr account)
{
    if (!account) {
        if (!m_defaultAccount)
            return;
        // Looked up before the pointer is cleared, since the row could not be found afterwards.
        const int oldRow = int(m_accounts.indexOf(m_defaultAccount));
        m_defaultAccount = nullptr;
        emitRowChanged(oldRow);
        onDefaultAccountChanged();
        return;
    }
    const int newRow = int(m_accounts.indexOf(account));
    if (newRow == -1 || account == m_defaultAccount)
        return;
    // Without a previous default this is -1, which emitRowChanged() ignores.
    const int oldRow = int(m_accounts.indexOf(m_defaultAccount));
    emitRowChanged(oldRow);
    emitRowChanged(newRow);
    m_defaultAccount = account;
    onDefaultAccountChanged();
}

void AccountList::emitRowChanged(int row)
{
    if (row < 0 || row >= count())
        return;
    emit dataChanged(index(row, ProfileNameColumn), index(row, StatusColumn));
}

void AccountList::onListChanged()
{
    // Saving comes before the signal, so listeners run after the write was attempted. A failed
    // save does not hold the signal back.
    if (m_autosave)
        saveList();
    emit listChanged();
}

void AccountList::onDefaultAccountChanged()
{
    if (m_autosave)
        saveList();
    emit defaultAccountChanged();
}

void AccountList::accountChanged()
{
    // An account's own change counts as a change of the list, because its tokens and profile are
    // part of the saved file.
    onListChanged();
}

void AccountList::accountActivityChanged(bool active)
{
    // sender() is valid only while a signal is being delivered, so calling this slot directly
    // would find no account and do nothing.
    const auto* account = qobject_cast<MinecraftAccount*>(sender());
    const auto found =
        std::find_if(m_accounts.cbegin(), m_accounts.cend(), [account](const auto& entry) { return entry.get() == account; });
    // Leaves before the activity counter is touched, so accounts outside the list do not affect
    // it.
    if (found == m_accounts.cend())
        return;
    emitRowChanged(int(found - m_accounts.cbegin()));
    emit listActivityChanged();
    if (active)
        beginActivity();
    else
        endActivity();
}

void AccountList::beginActivity()
{
    // Signals only the step from 0 to 1, and endActivity() only the step back to 0: two
    // overlapping refreshes give one true and one false.
    if (++m_activityCount == 1)
        emit activityChanged(true);
}

void AccountList::endActivity()
{
    if (m_activityCount == 0) {
        qWarning() << "Activity count would become below zero";
        return;
    }
    if (--m_activityCount == 0)
        emit activityChanged(false);
}

void AccountList::setRefreshIntervals(int betweenAccountsMs, int refillMs)
{
    // Used the next time a timer is started; one that is already running keeps its old interval.
    m_betweenAccountsMs = betweenAccountsMs;
    m_refillMs = refillMs;
}

// Queues the accounts that need a refresh and starts on them. The default goes in before the
// others, so after an empty queue it is refreshed first, and the loop then leaves it out to avoid
// a second entry.
void AccountList::fillQueue()
{
    if (m_defaultAccount && m_defaultAccount->shouldRefresh()) {
        m_refreshQueue.append(m_defaultAccount->internalId());
        qDebug() << "AccountList: Queued default account with internal ID" << m_defaultAccount->internalId() << "to refresh first";
    }
    for (const MinecraftAccountPtr& account : std::as_const(m_accounts)) {
        if (account != m_defaultAccount && account->shouldRefresh())
            queueRefresh(account->internalId());
    }
    tryNext();
}

void AccountList::queueRefresh(QString accountId)
{
    if (m_refreshQueue.contains(accountId))
        return;
    m_refreshQueue.append(accountId);
    qDebug() << "AccountList: Queued account with internal ID" << accountId << "to refresh";
}

// Puts one account ahead of all others and marks it as forced, so tryNext() refreshes it even when
// shouldRefresh() says no. Removing it first keeps the id in the queue once. While some account is
// active the id just waits for the next tryNext().
void AccountList::requestRefresh(QString accountId)
{
    m_refreshQueue.removeAll(accountId);
    m_refreshQueue.prepend(accountId);
    m_forcedRefresh.insert(accountId);
    qDebug() << "AccountList: Pushed account with internal ID" << accountId << "to the front of the queue";
    if (m_activityCount == 0)
        tryNext();
}

// Takes ids from the front until one refresh has started, then returns; the end of that task leads
// back here through m_nextTimer. Ids that lead to no task are skipped without a delay.
void AccountList::tryNext()
{
    while (!m_refreshQueue.isEmpty()) {
        const QString id = m_refreshQueue.takeFirst();
        const auto found =
            std::find_if(m_accounts.cbegin(), m_accounts.cend(), [&id](const auto& account) { return account->internalId() == id; });
        // The queue holds ids and not pointers, so an account removed while waiting shows up here.
        // Its forced mark goes too.
        if (found == m_accounts.cend()) {
            m_forcedRefresh.remove(id);
            qDebug() << "RefreshSchedule: Account with internal ID" << id << "not found.";
            continue;
        }
        const MinecraftAccountPtr account = *found;
        // remove() tells whether the mark was there and deletes it, so forcing works once. It must
        // stand first in the condition: the need is checked again only for unforced accounts,
        // since it may have passed while they waited.
        if (!m_forcedRefresh.remove(id) && !account->shouldRefresh()) {
            qDebug() << "RefreshSchedule: Skipping account" << account->profileName() << "with internal ID" << id
                     << "(no longer needs refresh)";
            continue;
        }
        m_currentRefresh = account->refresh();
        // No task was created, so no signal would come to continue the queue, and the loop has to
        // go on itself.
        if (!m_currentRefresh)
            continue;
        // Connected before start(), so that a task ending inside that call is still noticed.
        connect(m_currentRefresh.get(), &Task::succeeded, this, &AccountList::authSucceeded);
        connect(m_currentRefresh.get(), &Task::failed, this, &AccountList::authFailed);
        // An aborted refresh goes on like a failed one, or the queue would stop for good.
        connect(m_currentRefresh.get(), &Task::aborted, this, [this] { authFailed(tr("Aborted")); });
        qDebug() << "RefreshSchedule: Processing account" << account->profileName() << "with internal ID" << id;
        m_currentRefresh->start();
        return;
    }
    // Reached only with an empty queue; after m_refillMs fillQueue() looks at the accounts again,
    // which keeps the cycle going.
    m_fillTimer.start(m_refillMs);
}

void AccountList::authSucceeded()
{
    qDebug() << "RefreshSchedule: Background account refresh succeeded";
    m_currentRefresh.reset();
    // The pause spaces out the sign-ins of successive accounts.
    m_nextTimer.start(m_betweenAccountsMs);
}

void AccountList::authFailed(QString reason)
{
    qDebug() << "RefreshSchedule: Background account refresh failed:" << reason;
    m_currentRefresh.reset();
    // The failed account is not queued again here; the next fillQueue() takes it up if it still
    // needs a refresh.
    m_nextTimer.start(m_betweenAccountsMs);
}
