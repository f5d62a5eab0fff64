#pragma once

class QString;

// The table of files being written atomically. The launcher's application object implements it;
// other processes (the link helper) have none, and then nothing is registered.
class SavePathRegistry {
public:
    virtual ~SavePathRegistry() = default;

    virtual void addQSavePath(const QString& path) = 0;
    virtual void removeQSavePath(const QString& path) = 0;
    virtual bool checkQSavePath(const QString& path) const = 0;

    // The registry of the running application object, or null when it has none.
    static SavePathRegistry* current();
};
