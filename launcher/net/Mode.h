#pragma once

namespace Net {

// Whether metadata may be fetched from the network.
enum class Mode { Offline = 0, Online = 1 };

}  // namespace Net
