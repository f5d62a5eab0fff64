#pragma once

#include "FileFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An asset store made by the test: a fresh data directory as the working directory, with stored objects
// and index files written on request.
namespace AssetsTestSupport {

inline QString sha1Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// "assets/objects/<first two>/<hash>", relative to the data directory.
inline QString storedPath(const QString& hash)
{
    return QStringLiteral("assets/objects/%1/%2").arg(hash.left(2), hash);
}

// Stores the data under its own hash and returns the hash.
inline QString storeObject(const QByteArray& data)
{
    const QString hash = sha1Of(data);
    TestSupport::writeFile(storedPath(hash), data);
    return hash;
}

inline QJsonObject entry(const QString& hash, qint64 size)
{
    return QJsonObject{{QStringLiteral("hash"), hash}, {QStringLiteral("size"), size}};
}

// An index of the data blobs under the given names, each entry with its real hash and size.
inline QJsonObject indexOf(const QMap<QString, QByteArray>& assets, const QJsonObject& flags = {})
{
    QJsonObject objects;
    for (auto it = assets.cbegin(); it != assets.cend(); ++it)
        objects.insert(it.key(), entry(sha1Of(it.value()), it.value().size()));
    QJsonObject index = flags;
    index.insert(QStringLiteral("objects"), objects);
    return index;
}

// Writes "assets/indexes/<id>.json".
inline bool writeIndex(const QString& id, const QJsonObject& index)
{
    return TestSupport::writeFile(QStringLiteral("assets/indexes/%1.json").arg(id), QJsonDocument(index).toJson());
}

// A temporary data directory that is the working directory while it exists.
class DataDir {
public:
    DataDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~DataDir() { QDir::setCurrent(m_previous); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

}  // namespace AssetsTestSupport
