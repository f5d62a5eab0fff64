#pragma once

#include <QtGlobal>

// Whether a launch plays with a signed-in session or offline.
enum class LaunchMode : quint8 { Normal = 0, Offline = 1 };
