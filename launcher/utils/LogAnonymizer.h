#pragma once

#include <QString>

// Scrubs private values out of a log text before it leaves the program: the account name in home-folder paths
// (Windows profiles in either slash style, Unix and macOS homes), the game session id, and the sign-in's
// refresh tokens, device codes and access tokens, and every secret the installed LogSecrets names. A text
// without any of them stays as it is.
void anonymizeLog(QString& log);
