#pragma once

#include "java/RuntimeDownloadTask.h"

#include <QJsonDocument>
#include <QList>
#include <QSet>

namespace Java {

// Installs a runtime that comes as a file manifest: downloads and checks the manifest, makes its folders and
// links, then downloads every file it lists straight into place, each checked against its SHA-1. Nothing
// the manifest names may end up outside the runtime folder.
class ManifestDownloadTask : public RuntimeDownloadTask {
    Q_OBJECT
public:
    ManifestDownloadTask(QUrl url, QString finalPath, QString checksumType = QString(), QString checksumHash = QString());

public Q_SLOTS:
    // Asks the running stage and reports the abort at once.
    bool abort() override;
    void downloadJava(const QJsonDocument& manifest);

protected:
    void executeTask() override;

private:
    struct File {
        QString path;
        QUrl url;
        // Hexadecimal; empty: not checked.
        QString sha1;
        bool isExec = false;
    };

    // The manifest's folders and links; the files to download are collected.
    QList<File> readManifest(const QJsonObject& files);
    // The destination of a manifest key, or empty (with a warning) when it would lie outside the runtime folder.
    QString destinationOf(const QString& key);
    void makeLink(const QString& destination, const QString& target);
    // Creates the file's folder when it lies inside the runtime folder.
    bool prepareFolderOf(const QString& path);
    bool liesInside(const QString& path) const;

    QString m_canonicalRoot;
    // The runtime folder as a key's destination would name it.
    QString m_cleanRoot;
    QSet<QString> m_preparedFolders;
};

}  // namespace Java
