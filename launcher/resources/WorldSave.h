#pragma once

#include <QMutex>
#include <QString>

#include "resources/Resource.h"

// Where the world folder lies inside a candidate archive or folder.
enum class WorldSaveFormat : quint8 {
    // At the top: MyWorld/level.dat.
    SINGLE = 0,
    // Inside a top-level "saves" folder: saves/MyWorld/level.dat.
    MULTI = 1,
    INVALID = 2,
};

// A candidate world save (an archive or a folder), recognised by where its "level.dat" lies; filled by
// whichever thread runs the reader, under the record's lock.
class WorldSave : public Resource {
    Q_OBJECT
public:
    explicit WorldSave(const QFileInfo& file) : Resource(file) {}

    void setSaveFormat(WorldSaveFormat format);
    void setSaveDirName(QString name);
    WorldSaveFormat saveFormat() const;
    // The world folder's name inside the candidate; empty until found.
    QString saveDirName() const;

    bool valid() const override;

private:
    mutable QMutex m_lock;
    WorldSaveFormat m_format = WorldSaveFormat::INVALID;
    QString m_saveDirName;
};
