#pragma once

// What the launch tests share: an instance in a data directory of its own, launches of it run to their
// end, and the lines its console shows.

#include "components/Component.h"
#include "components/PackProfile.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"

#include "../instances/InstanceTestSupport.h"

#include <QTest>

namespace LaunchTests {

inline QStringList consoleLines(LaunchTask& launch)
{
    auto model = launch.getLogModel();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->data(model->index(row), Qt::DisplayRole).toString());
    return lines;
}

inline QList<int> consoleLevels(LaunchTask& launch)
{
    auto model = launch.getLogModel();
    QList<int> levels;
    for (int row = 0; row < model->rowCount(); ++row)
        levels.append(model->data(model->index(row), LogModel::LevelRole).toInt());
    return levels;
}

// One instance "a" in a fresh data directory, made again by prepare().
class InstanceFixture {
public:
    bool prepare()
    {
        instance.reset();
        if (!data.prepare() || !data.writeInstance(QStringLiteral("a")))
            return false;
        instance = data.open(QStringLiteral("a"));
        return true;
    }

    // The game's components declare these Java majors and this runtime name.
    void setJavaRequirements(const QList<int>& majors, const QString& javaName = QString())
    {
        PackProfile* profile = instance->getPackProfile();
        profile->buildingFromScratch();
        auto file = std::make_shared<VersionFile>();
        file->uid = QStringLiteral("net.minecraft");
        file->version = QStringLiteral("1.20.4");
        file->compatibleJavaMajors = majors;
        file->compatibleJavaName = javaName;
        profile->appendComponent(makeShared<Component>(profile, file->uid, file));
    }

    // A launch of the instance with that one step, run to its end.
    template <typename Step, typename... Arguments>
    shared_qobject_ptr<LaunchTask> runStep(Arguments&&... arguments)
    {
        auto launch = LaunchTask::create(instance.get());
        launch->appendStep(makeShared<Step>(launch.get(), std::forward<Arguments>(arguments)...));
        launch->start();
        if (!QTest::qWaitFor([&] { return launch->isFinished(); }, 60000))
            qWarning("The launch did not end");
        return launch;
    }

    SettingsObject* settings() const { return instance->settings(); }

    InstanceTests::DataDir data;
    std::unique_ptr<MinecraftInstance> instance;
};

}  // namespace LaunchTests
