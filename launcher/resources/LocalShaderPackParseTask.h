#pragma once

#include "resources/PackParseTask.h"

class ShaderPack;

// Tells whether one entry of a folder is a shader pack; fails with "this is not a shader pack" when not.
class LocalShaderPackParseTask : public PackParseTask {
    Q_OBJECT
public:
    LocalShaderPackParseTask(int token, ShaderPack& record);
};
