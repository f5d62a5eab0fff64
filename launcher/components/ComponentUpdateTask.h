#pragma once

#include "components/UpdateAction.h"
#include "net/Mode.h"
#include "tasks/Task.h"
#include "utils/QObjectPtr.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Component;
class PackProfile;
struct ComponentUpdateTaskData;

// Brings every component of one list to a loaded version file (its local file or the component metadata,
// whose loads run side by side), carries out the components' pending update actions, makes the list meet
// the requirements its version files declare and records what is still wrong on the components. Passes
// repeat while the resolution adds components or changes versions, up to a limit.
class ComponentUpdateTask : public Task {
    Q_OBJECT

public:
    // CheckOnly: missing components and mismatched versions fail the task instead of being fixed.
    enum class Mode { CheckOnly = 0, Resolve = 1 };

    ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list);
    ~ComponentUpdateTask() override;

    bool canAbort() const override;
    Net::Mode netMode() const;

    // The most loading passes one resolution may start before it gives up.
    static constexpr int maxResolutionPasses = 20;

public Q_SLOTS:
    // Aborts the metadata loads; they report back as failed, which ends the pass and the task.
    bool abort() override;

protected:
    void executeTask() override;

private:
    void loadComponents();
    void remoteLoadSucceeded(qsizetype index);
    void remoteLoadFailed(qsizetype index, const QString& reason);
    // Disconnects the reporting load; false when its report is to be ignored.
    bool takeReport(qsizetype index);
    void checkIfAllFinished();
    void finalizeComponents();

    void performUpdateActions();
    // Carries out one pending action; true when it set actions that need another pass.
    bool performUpdateAction(Component& component, const UpdateAction& action, QStringList& toRemove);
    void resolveDependencies(bool checkOnly);
    QList<shared_qobject_ptr<Component>> collectTreeLinked(const QString& uid);
    QString logPrefix() const;

    std::unique_ptr<ComponentUpdateTaskData> d;
};
