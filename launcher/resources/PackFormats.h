#pragma once

#include <QMap>

#include <utility>

#include "utils/Version.h"

// The first and last game version that use each data-pack and resource-pack format.
namespace PackFormats {

// (major, minor); a major of 0 means no format is given.
using Key = std::pair<int, int>;
// (first game version, last game version); two empty versions when the format is unknown.
using Range = std::pair<Version, Version>;
using Table = QMap<Key, Range>;

// Made on first use rather than before main, since the versions' parser may rely on statics of other
// units; never changed afterwards, so any thread may read them.
const Table& dataPackTable();
const Table& resourcePackTable();

// The range of exactly that key: no nearest match, and nothing for a major of 0.
Range map(Key key, const Table& table);

}  // namespace PackFormats
