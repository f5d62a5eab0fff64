/*
 * Lets informational messages and above through by default, hiding debug lines.
 */
#include "archive/ArchiveLogging.h"

Q_LOGGING_CATEGORY(archiveLogC, "launcher.archive", QtInfoMsg)
