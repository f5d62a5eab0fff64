#pragma once

#include <QString>

class LogModel;
class SettingsObject;

namespace GlobalSettings {

// Registers every global setting with its older keys and its default, in the fixed order, rewrites the
// paste and service address values that older versions left in a form no longer accepted, and gives the
// launcher's log (when there is one) its console limits.
void registerAll(SettingsObject* settings, LogModel* launcherLog);

}  // namespace GlobalSettings
