/*
 * Starts debug and warning records of the theme code with "[Theme]".
 */
#include "themes/ThemeLog.h"

QDebug themeDebugLog()
{
    return qDebug() << "[Theme]";
}

QDebug themeWarningLog()
{
    return qWarning() << "[Theme]";
}
