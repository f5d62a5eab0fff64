#pragma once

#include <QDebug>

// Log records of the theme family, already holding the prefix "[Theme]". Macros, as qDebug() is, so that a
// record names the place that wrote it.
#define themeDebugLog() (qDebug() << "[Theme]")
#define themeWarningLog() (qWarning() << "[Theme]")
