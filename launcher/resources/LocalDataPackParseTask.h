#pragma once

#include "resources/PackParseTask.h"

class DataPack;

// Reads one data pack's or resource pack's "pack.mcmeta" into its record; fails with "process failed"
// when it cannot be read. Cannot be aborted.
class LocalDataPackParseTask : public PackParseTask {
    Q_OBJECT
public:
    LocalDataPackParseTask(int token, DataPack* record);
};
