#pragma once

#include <QDebug>

// Log records of the theme family, already holding the prefix "[Theme]".
QDebug themeDebugLog();
QDebug themeWarningLog();
