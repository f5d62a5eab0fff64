#pragma once

#include <QMap>
#include <QString>

#include "components/AssetObject.h"
#include "net/NetJob.h"

// One parsed asset index: which stored object every asset name stands for.
struct AssetsIndex {
    // The asset index id the record was read for.
    QString id;
    // By asset name (a relative path with "/" separators), in ascending order of character codes.
    QMap<QString, AssetObject> objects;
    // Old game versions read assets by name: from the index's folder below "assets/virtual", or from the
    // instance's resources folder.
    bool isVirtual = false;
    bool mapToResources = false;

    // An unstarted job named "Assets for <id>" holding one download for every missing or incomplete
    // object, in name order (an object under several names is fetched once); null when nothing is
    // missing. The caller connects and starts it.
    NetJob::Ptr getDownloadJob() const;
};
