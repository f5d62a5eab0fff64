#pragma once

#include "accounts/MinecraftAccount.h"
#include "accounts/SkinModel.h"
#include "accounts/platform/FileStamp.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QString>

// The local skin library of one account: the PNG files of a folder with their arm model, cape and
// texture URL kept in the folder's "index.json", together with the account's current skin. The folder
// is watched, so files put there by hand or by a download show up by themselves.
class SkinList : public QAbstractListModel {
    Q_OBJECT

public:
    SkinList(QObject* parent, QString path, MinecraftAccountPtr account);
    ~SkinList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Writes "index.json".
    void save();
    // Copies a skin file into the folder under name (else its own name), never over another file.
    // Empty on success, else the reason.
    QString installSkin(const QString& path, const QString& name);
    void installSkins(const QList<QString>& paths);
    // Deletes the skin's file, to the trash or for good; false when it stays.
    bool deleteSkin(const QString& key, bool trash);
    // Takes over the skin's cape, arm model and URL, or adds the skin when its file is not listed yet.
    void updateSkin(SkinModel* skin);

    // Valid until the list next changes.
    SkinModel* skin(const QString& key);
    const SkinModel* skin(const QString& key) const;
    int getSkinIndex(const QString& key) const;
    // The row of the account's current skin, or -1.
    int getSelectedAccountSkin() const;

    void startWatching();
    void stopWatching();

protected Q_SLOTS:
    void directoryChanged(const QString& path);
    void fileChanged(const QString& path);
    // Builds the list again from the index, the account's skin and the folder.
    bool update();

private:
    // What was decoded from a file, and the file's state then.
    struct LoadedFile {
        Accounts::Platform::FileStamp stamp;
        QImage texture;
        // Classic and slim, drawn when first asked for.
        QImage previews[2];
    };
    // What this list last wrote as its index.
    struct SavedIndex {
        Accounts::Platform::FileStamp stamp;
        QList<SkinModel> skins;
    };

    // The file's texture and preview, decoded and drawn again only when the file changed since.
    SkinModel::Images images(const QString& path, SkinModel::Model model);
    SkinModel::ImageLoader imageLoader();
    // The valid entries of "index.json".
    QList<SkinModel> readIndex();
    // Appends the skin files that have no entry yet; true when there were any.
    bool addUnindexedFiles(QList<SkinModel>& skins, const QList<QFileInfo>& listing);
    // Drops what was loaded from files that are no longer listed.
    void keepLoadedOnly(const QList<SkinModel>& skins);
    // Adds the account's current skin to skins, or brings its entry up to date; true when added.
    bool mergeAccountSkin(QList<SkinModel>& skins);
    void emitRowChanged(int row);

    QDir m_dir;
    bool m_hasFolder = false;
    MinecraftAccountPtr m_account;
    shared_qobject_ptr<QFileSystemWatcher> m_watcher;
    bool m_watching = false;
    QList<SkinModel> m_skins;
    QHash<QString, LoadedFile> m_loaded;
    SavedIndex m_savedIndex;
};
