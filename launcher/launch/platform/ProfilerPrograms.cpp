/*
 * Returns a fixed path with forward slashes and no file extension.
 */
#include "launch/platform/ProfilerPrograms.h"

namespace ProfilerPrograms {

QString jprofilerEnabler()
{
    return QStringLiteral("bin/jpenable");
}

}  // namespace ProfilerPrograms
