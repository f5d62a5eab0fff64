#pragma once

#include <QLoggingCategory>

// "launcher.instance.load": the lines of loading an instance, besides the one that finds it. Its debug
// lines are off unless logging rules turn them on: a list of a thousand instances would otherwise
// write thousands of lines at every start.
Q_DECLARE_LOGGING_CATEGORY(instanceLoadLogC)
