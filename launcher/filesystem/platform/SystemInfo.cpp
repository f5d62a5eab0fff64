#include "filesystem/platform/SystemInfo.h"

namespace FS::Platform {

bool isWindowsServer()
{
    return false;
}

}  // namespace FS::Platform
