#pragma once

#include <QMap>
#include <QString>

#include <memory>

// One downloadable file of a version file or library. Shared: a library and all its copies hold the same record.
struct MojangDownloadInfo {
    using Ptr = std::shared_ptr<MojangDownloadInfo>;

    virtual ~MojangDownloadInfo() = default;

    QString path;  // below the library store; null when the file named none
    QString url;
    QString sha1;  // hexadecimal
    int size = 0;
};

struct MojangAssetIndexInfo : MojangDownloadInfo {
    using Ptr = std::shared_ptr<MojangAssetIndexInfo>;

    // The index of an asset set that a version file names without an index object. Not known, so never
    // written back.
    static Ptr madeUpFor(const QString& assets);

    int totalSize = 0;
    QString id;
    bool known = true;
};

// The downloads of one library: its own jar and further files (its native jars) by classifier.
struct MojangLibraryDownloadInfo {
    using Ptr = std::shared_ptr<MojangLibraryDownloadInfo>;

    MojangDownloadInfo::Ptr artifact;
    QMap<QString, MojangDownloadInfo::Ptr> classifiers;
};
