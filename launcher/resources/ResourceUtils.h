#pragma once

#include <QFileInfo>

#include "platforms/ResourceType.h"

namespace ResourceUtils {

// What kind of instance content a single file is: a mod, a pack of one of the kinds, a world save, or
// unknown (also for folders and missing files). Reads the file; changes nothing.
ModPlatform::ResourceType identify(QFileInfo file);

}  // namespace ResourceUtils
