#pragma once

#include <QLoggingCategory>

// "launcher.task": the lifecycle lines of every task.
Q_DECLARE_LOGGING_CATEGORY(taskLogC)
