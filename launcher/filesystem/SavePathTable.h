#pragma once

#include "filesystem/SavePathRegistry.h"

#include <QHash>
#include <QMutex>
#include <QString>

// The table of files being written atomically as the launcher keeps it: a count per registered path, so
// that a path written twice at once stays registered until both writes have ended. Safe across threads.
class SavePathTable : public SavePathRegistry {
public:
    void addQSavePath(const QString& path) override;
    void removeQSavePath(const QString& path) override;
    // Whether the path begins with a registered one.
    bool checkQSavePath(const QString& path) const override;

private:
    mutable QMutex m_mutex;
    QHash<QString, int> m_paths;
};
