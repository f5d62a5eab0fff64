#pragma once

#include "launch/LaunchStep.h"
#include "meta/Version.h"
#include "tasks/Task.h"
#include "versionfiles/LaunchProfile.h"

#include <QString>

#include <expected>

class MinecraftInstance;

// Makes the instance's settings name a Java that suits the game being launched: a Java pinned for a
// compatible major version, else one of the machine's installations or a managed runtime, downloaded or
// brought up to date from the metadata when needed, as the global settings say. Without anything suitable
// it changes nothing and the launch goes on with the default Java.
class AutoInstallJava : public LaunchStep {
    Q_OBJECT

public:
    explicit AutoInstallJava(LaunchTask* parent);

    bool canAbort() const override;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void useInstalledList();
    void pickFromInstalledList();
    void useManagedRuntime();
    void tryNextMajorJava();
    void downloadJava(const Meta::Version::Ptr& version, const QString& javaName);
    void rememberInstalledHash(const QString& javaName, const QString& hash);
    void setJavaPathFromPartial();
    void setJavaPath(const QString& path);
    // Makes the task the one the step waits on and shows its progress as the step's.
    void setCurrentTask(const Task::Ptr& task);
    void useDefaultJava(const QString& warning);
    // The Java of the global settings, resolved; empty when none is chosen or it cannot be found.
    QString chosenJava() const;
    // Says so when the launch goes with another Java than the chosen one.
    void noteChosenJavaNotUsed(const QString& used);
    // A failure of the managed runtime's way falls back on the chosen Java when there is one.
    void failOrUseChosenJava(const QString& reason);

    LaunchProfile::Ptr profile() const;
    QList<int> compatibleMajors() const;
    QString compatibleJavaName() const;
    // The folder of the managed runtime of that name, absolute; an error for a name that is no plain folder name.
    std::expected<QString, QString> runtimeFolder(const QString& javaName) const;
    std::expected<QString, QString> runtimeExecutable(const QString& javaName) const;

    MinecraftInstance* m_instance;
    Task::Ptr m_currentTask;
    qsizetype m_majorJavaVersionIndex = 0;
    const QString m_supportedArch;
    bool m_automaticUpdate = false;
    bool m_instanceOverridesJava = false;
};
