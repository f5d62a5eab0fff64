#pragma once

#include <QLoggingCategory>

// "launcher.archive": the lines of the archive layer, most of them one per entry. Its debug lines
// are off unless logging rules turn them on, since a pack of thousands of files would otherwise
// spend more time logging than extracting.
Q_DECLARE_LOGGING_CATEGORY(archiveLogC)
