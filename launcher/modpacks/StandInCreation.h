#pragma once

#include <QString>

class InstanceTask;

// What the stand-ins of the modpack imports share until the imports themselves exist.
namespace StandInCreation {

// One debug line with everything the instance import handed to the task.
void logHandOver(const InstanceTask& task, const char* platform, const QString& packId, const QString& packVersionId, bool trusted);

// Why an installer that is not built yet fails: "Installing <platform> packs is not supported yet."
QString notSupportedYet(const QString& platform);

}  // namespace StandInCreation
