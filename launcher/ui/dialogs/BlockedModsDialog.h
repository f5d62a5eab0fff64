#pragma once

#include <QDateTime>
#include <QDialog>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

#include "tasks/ConcurrentTask.h"

namespace Ui {
class BlockedModsDialog;
}
struct BlockedMod;

// The files a pack may not download: each is listed with its download page while the folders where the
// user saves downloads are watched. A file found there, added or dropped onto the dialog is recognised by
// its name and then its hash (a dropped one by its hash alone), and its path is written into the caller's
// record. The dialog accepts by itself once every file is found; "Skip" goes on without the missing ones,
// Cancel stops the install.
class BlockedModsDialog : public QDialog {
    Q_OBJECT

public:
    // The records are changed in place and must outlive the dialog; hashAlgorithm names their hashes'
    // algorithm ("sha1", "md5").
    BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& mods, QString hashAlgorithm);
    ~BlockedModsDialog() override;

    // Takes the local file as a dropped one: hashed whatever its name, and its folder watched.
    void addFile(const QString& path);

public Q_SLOTS:
    void done(int result) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupWatch();
    void watchPath(const QString& path, bool recursive);
    void watchTree(const QString& folder, const QString& root);
    void scanPaths();
    void scanPath(const QString& path, bool startHashing);
    bool checkValidPath(const QString& path);
    void addHashTask(const QString& path);
    void runHashTask();
    // False when no hashing is needed: the file's hash is known already.
    bool buildHashTask(const QString& path);
    void checkMatchHash(const QString& hash, const QString& path);
    void hashTaskFinished();
    void directoryChanged(const QString& path);
    void scanChangedFolders();
    void validateMatchedMods();
    void addDropped(const QString& path);
    void addDownloadFolder();
    void openAll(bool missingOnly);
    void update();
    void markMatched(BlockedMod& mod, const QString& path);

    // A hash once computed, valid while the file keeps its size and modification time.
    struct KnownHash {
        qint64 size = -1;
        QDateTime modified;
        QString hash;
    };

    std::unique_ptr<Ui::BlockedModsDialog> ui;
    QList<BlockedMod>& m_mods;
    QString m_hashAlgorithm;
    QFileSystemWatcher m_folderWatcher;
    shared_qobject_ptr<ConcurrentTask> m_hashingTask;
    QSet<QString> m_pendingHashPaths;
    bool m_rehashPending = false;
    QHash<QString, KnownHash> m_knownHashes;
    // A download is written in many steps: the notices of a folder are gathered before it is scanned.
    QSet<QString> m_changedFolders;
    QTimer m_changeDelay;
    bool m_watchLimitWarned = false;
    bool m_finished = false;
};
