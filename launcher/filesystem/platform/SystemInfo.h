#pragma once

// Facts about the running system that decide what the file operations may do.
namespace FS::Platform {

// The trash is not used on Windows server editions; Linux has none.
bool isWindowsServer();

}  // namespace FS::Platform
