#pragma once

#include "resources/PackParseTask.h"

class WorldSave;

// Tells whether one entry of a folder is a world save; fails with "this is not a world" when not.
class LocalWorldSaveParseTask : public PackParseTask {
    Q_OBJECT
public:
    LocalWorldSaveParseTask(int token, WorldSave& record);
};
