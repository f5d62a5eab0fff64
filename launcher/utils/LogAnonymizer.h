#pragma once

#include <QString>

// Scrubs private values out of a log text before it leaves the program: the account name in home-folder paths
// (Windows profiles in either slash style, Unix and macOS homes), the game session id, and the sign-in's
// refresh tokens, device codes and access tokens.
void anonymizeLog(QString& log);
