#pragma once

// A tiny game compiled at test time: its main prints "FAKEGAME", one "ARG <value>" line per argument
// and one "ENV <name>=<value>" line per chosen variable ("<unset>" for a missing one), then exits with
// the code in FAKEGAME_EXIT (0 without it); with "hold" it waits until it is killed, with "file" until
// finish() gives it its code. A file "fakegame-mode" in its working folder stands in for FAKEGAME_EXIT.

#include <QString>
#include <QStringList>

namespace FakeGame {

// The variables the game reports.
inline const QStringList reportedVariables{"JAVA_HOME", "CLASSPATH", "JAVA_TOOL_OPTIONS", "LAUNCHER_X",    "INST_NAME",
                                           "INST_ID",   "INST_DIR",  "NO_COLOR",          "FAKEGAME_EXTRA"};

// Compiles the game into folder/FakeGame.jar (once per folder); its path, empty when javac or jar failed.
QString buildJar(const QString& folder);

// Makes the instance in folder (absolute) run the game: its component files and the main jar under
// librariesFolder; its settings are left alone.
bool makeGame(const QString& folder, const QString& librariesFolder, const QString& jar);
// An instance "folder" (absolute) that runs the game: a local component file naming the main class, the
// game jar in place as the main jar under librariesFolder, and an argument template with the player
// name and access token. Returns false on failure.
bool writeInstance(const QString& folder,
                   const QString& librariesFolder,
                   const QString& jar,
                   const QByteArray& extraConfig = {},
                   const QByteArray& name = "Test");
// A data directory for the program: settings that ask nothing at start-up, with the system's Java and
// "ShowConsoleOnError" off, one default offline account "Steve", and the named game instances, whose
// games run in that mode (an exit code, "hold" or "file").
bool writeDataDir(const QString& dataDir, const QString& jar, const QStringList& instances, const QByteArray& mode);
// Ends a game of mode "file" running in that game folder with the exit code.
bool finish(const QString& gameRoot, int exitCode);

}  // namespace FakeGame
