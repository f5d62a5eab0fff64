/*
 * Defines the category object that the header declares for its users.
 */
#include "tasks/TaskLogging.h"

Q_LOGGING_CATEGORY(taskLogC, "launcher.task")
