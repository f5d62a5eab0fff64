/*
 * Defines the logging category for instance loading, enabled from info level up.
 */
#include "instances/InstanceLogging.h"

Q_LOGGING_CATEGORY(instanceLoadLogC, "launcher.instance.load", QtInfoMsg)
