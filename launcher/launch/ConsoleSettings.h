#pragma once

class SettingsObject;

// The console limits every log view takes from a settings object (global or an instance's).

// "ConsoleMaxLines" as a number; a stored value that is not a number gives the setting's default, with a warning.
int getConsoleMaxLines(SettingsObject* settings);
// "ConsoleOverflowStop".
bool shouldStopOnConsoleOverflow(SettingsObject* settings);
