#pragma once

// A game instance with its component list loaded, for the tests of the launch's assembly and steps.

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"

#include "../instances/InstanceTestSupport.h"
#include "FakeGame.h"

namespace LaunchSteps {

// An instance "g" whose game names the main class FakeGame, with libraries: its main jar (a stand-in
// file) in the store under the data directory, and the extra component JSON ("libraries": [...]).
inline std::unique_ptr<MinecraftInstance> gameInstance(InstanceTests::DataDir& data, const QByteArray& config = {})
{
    const QString jar = data.path(QStringLiteral("game.jar"));
    if (!TestSupport::writeFile(jar, "jar") ||
        !FakeGame::writeInstance(data.path(QStringLiteral("g")), data.path(QStringLiteral("libraries")), jar, config))
        return nullptr;
    auto instance = data.open(QStringLiteral("g"));
    if (!instance->getPackProfile()->reload(Net::Mode::Offline))
        return nullptr;
    return instance;
}

inline QStringList stepNames(LaunchTask& task)
{
    QStringList names;
    for (const auto& step : task.steps())
        names << QString::fromLatin1(step->metaObject()->className());
    return names;
}

}  // namespace LaunchSteps
