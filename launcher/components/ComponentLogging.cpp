/*
 * Defines the two logging categories, both enabled from debug level up by default.
 */
#include "components/ComponentLogging.h"

Q_LOGGING_CATEGORY(instanceProfileC, "launcher.instance.profile", QtDebugMsg)
Q_LOGGING_CATEGORY(instanceProfileResolveC, "launcher.instance.profile.resolve", QtDebugMsg)
