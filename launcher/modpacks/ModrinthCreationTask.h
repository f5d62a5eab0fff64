#pragma once

#include "instances/InstanceTask.h"

#include <QString>

class QWidget;

// Stand-in for the Modrinth modpack import: it takes what the instance import hands it and fails,
// since the pack's files cannot be downloaded yet. The import itself comes with the Modrinth modpack
// support.
class ModrinthCreationTask : public InstanceTask {
    Q_OBJECT

public:
    ModrinthCreationTask(const QString& stagingPath,
                         bool trustedSource,
                         SettingsObject* globalSettings,
                         QWidget* parent,
                         QString packId,
                         QString packVersionId = QString(),
                         QString originalInstanceId = QString());

    bool isTrustedSource() const { return m_trustedSource; }
    QString managedPackId() const { return m_managedPackId; }
    QString managedPackVersionId() const { return m_managedPackVersionId; }

protected:
    void executeTask() override;

private:
    QWidget* m_parent;
    bool m_trustedSource;
    QString m_managedPackId;
    QString m_managedPackVersionId;
};
