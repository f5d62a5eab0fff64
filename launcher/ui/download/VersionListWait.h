#pragma once

#include <memory>

namespace Meta {
class VersionList;
}

namespace ResourceDownload {

// Loads the list unless it is loading already and waits, processing events, until the load has ended
// or 4 seconds have passed; whether the list is loaded then is the caller's to check.
void waitOnVersionListLoad(std::shared_ptr<Meta::VersionList> list);

}  // namespace ResourceDownload
