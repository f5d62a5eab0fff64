#pragma once

#include "resources/PackParseTask.h"

class TexturePack;

// Tells whether one entry of a folder is a texture pack; fails with "this is not a texture pack" when not.
class LocalTexturePackParseTask : public PackParseTask {
    Q_OBJECT
public:
    LocalTexturePackParseTask(int token, TexturePack& record);
};
