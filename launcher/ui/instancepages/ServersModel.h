#pragma once

#include "servers/Server.h"
#include "tasks/Task.h"

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QTimer>

#include <chrono>
#include <expected>
#include <memory>

class ConcurrentTask;
class McLookups;

// The multiplayer server list of an instance, "servers.dat" in its game folder, which the game shares:
// edits are saved once per burst, the folder is watched while the game runs and the list is shown, and
// each server's player count is queried on request.
class ServersModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Column { NameColumn = 0, AddressColumn, OnlineColumn, ColumnCount };

    static constexpr std::chrono::milliseconds defaultSaveDelay{5000};

    // Reads nothing until asked.
    ServersModel(QString gameRoot, QObject* parent);

    QString filePath() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Null outside the list.
    const Server* serverAt(int row) const;
    // Every edit is refused while the list is locked; an accepted one schedules a save.
    // The position used (count for one outside the list), -1 when refused.
    int insertServer(int position, const Server& server);
    void removeServers(QList<int> rows);
    bool moveServerUp(int row);
    bool moveServerDown(int row);
    void setServerName(int row, const QString& name);
    void setServerAddress(int row, const QString& address);
    void setServerAcceptTextures(int row, Server::AcceptsTextures policy);

    // Locked while the game runs: a pending save is written first.
    void setLocked(bool locked);
    // Observed while the list is shown: loaded first when it is not.
    void setObserved(bool observed);
    void saveIfDirty();

    void load();
    void scheduleSave();
    void updateFSObserver();
    // Queries every row's player count; a query still running is aborted first.
    void queryServersStatus();

    // Whether the last load read the file, or found none: only then is it ever written.
    bool isLoaded() const { return m_loaded; }
    // Why the last load could not take the file; empty when it could or none was tried.
    const QString& loadError() const { return m_loadError; }
    bool isDirty() const { return m_dirty; }
    bool isWatching() const;

    // For tests and benchmarks: the save delay, the status queries' lookups and time-out.
    void setSaveDelay(std::chrono::milliseconds delay) { m_saveTimer.setInterval(delay); }
    std::chrono::milliseconds saveDelay() const { return m_saveTimer.intervalAsDuration(); }
    void setPingLookups(std::shared_ptr<McLookups> lookups) { m_pingLookups = std::move(lookups); }
    void setPingTimeout(std::chrono::milliseconds timeout) { m_pingTimeout = timeout; }

public Q_SLOTS:
    void dirChanged(const QString& path);
    void fileChanged(const QString& path);
    void saveInternal();

private:
    // Why the file could not be taken; empty when it loaded.
    QString readFile(QList<Server>& servers) const;
    std::expected<QByteArray, QString> encode() const;
    bool editable(int row) const;
    // Stores an edit of one field; an unchanged value, a row outside the list or a locked list change nothing.
    template <typename T>
    void setField(int row, T Server::*field, const T& value);
    void rowChanged(int row);
    void pingFinished(Task* ping, int row);

    QString m_gameRoot;
    QList<Server> m_servers;
    bool m_loaded = false;
    QString m_loadError;
    bool m_locked = false;
    bool m_observed = false;
    bool m_dirty = false;
    // A failing save is retried quietly once it has said why.
    bool m_saveFailureLogged = false;
    QFileSystemWatcher m_watcher;
    QTimer m_saveTimer;
    shared_qobject_ptr<ConcurrentTask> m_currentQuery;
    // Pings that have started, held until they finish, also after their query was aborted.
    QHash<Task*, Task::Ptr> m_runningPings;
    std::shared_ptr<McLookups> m_pingLookups;
    std::chrono::milliseconds m_pingTimeout;
};
