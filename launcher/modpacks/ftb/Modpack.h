#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <expected>

// The records of the FTB modpack API: one pack ("/modpack/<id>") and one version manifest
// ("/modpack/<id>/<version id>").
namespace FTB {

struct Specs {
    int id = 0;
    int minimum = 0;
    int recommended = 0;
};

struct Art {
    int id = 0;
    QString url;
    // "square" marks a square logo.
    QString type;
    int width = 0;
    int height = 0;
    bool compressed = false;
    QString sha1;
    int size = 0;
    qint64 updated = 0;
};

struct Author {
    int id = 0;
    QString name;
    QString type;
    QString website;
    qint64 updated = 0;
};

struct VersionInfo {
    int id = 0;
    QString name;
    QString type;
    qint64 updated = 0;
    Specs specs;
};

struct Tag {
    int id = 0;
    QString name;
};

struct Modpack {
    int id = 0;
    QString name;
    QString synopsis;
    QString description;
    QString type;
    bool featured = false;
    int installs = 0;
    int plays = 0;
    qint64 updated = 0;
    qint64 refreshed = 0;
    QList<Art> art;
    QList<Author> authors;
    QList<VersionInfo> versions;
    QList<Tag> tags;
    // The name's letters and digits, lower-cased, with ".png": the logo's file name.
    QString safeName;
};

// A component the version needs: type "game" or "modloader".
struct VersionTarget {
    int id = 0;
    QString type;
    QString name;
    QString version;
    qint64 updated = 0;
};

struct VersionFile {
    int id = 0;
    QString type;
    // Folder below the game folder.
    QString path;
    QString name;
    QString version;
    QString url;
    // Hexadecimal, may be empty.
    QString sha1;
    int size = 0;
    bool clientonly = false;
    bool serveronly = false;
    bool optional = false;
    qint64 updated = 0;
    int curseforgeProjectId = 0;
    int curseforgeFileId = 0;
};

struct Version {
    int id = 0;
    int parent = 0;
    QString name;
    QString type;
    int installs = 0;
    int plays = 0;
    qint64 updated = 0;
    qint64 refreshed = 0;
    Specs specs;
    QList<VersionTarget> targets;
    QList<VersionFile> files;
};

// Each stops at the first member missing or of the wrong kind, with the message naming it; the record
// is then half filled and to be dropped.
std::expected<void, QString> loadModpack(Modpack& pack, const QJsonObject& object);
std::expected<void, QString> loadVersion(Version& version, const QJsonObject& object);

}  // namespace FTB

Q_DECLARE_METATYPE(FTB::Modpack)
