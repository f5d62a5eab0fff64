#pragma once

#include <QLoggingCategory>

// "launcher.instance.profile": the component list of an instance.
Q_DECLARE_LOGGING_CATEGORY(instanceProfileC)
// "launcher.instance.profile.resolve": the component update task.
Q_DECLARE_LOGGING_CATEGORY(instanceProfileResolveC)
