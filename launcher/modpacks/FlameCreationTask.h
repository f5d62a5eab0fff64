#pragma once

#include "instances/InstanceTask.h"

#include <QString>

class QWidget;

// Stand-in for the CurseForge modpack import: it takes what the instance import hands it and fails,
// since the pack's files cannot be resolved and downloaded yet. The import itself comes with the
// CurseForge modpack support.
class FlameCreationTask : public InstanceTask {
    Q_OBJECT

public:
    FlameCreationTask(const QString& stagingPath,
                      SettingsObject* globalSettings,
                      QWidget* parent,
                      QString packId,
                      QString packVersionId,
                      QString originalInstanceId = QString());

    // A pack chosen in the platform's own browser: no warning about downloads from other hosts.
    void setTrustedSource(bool trusted) { m_trustedSource = trusted; }
    bool isTrustedSource() const { return m_trustedSource; }
    QString managedPackId() const { return m_managedPackId; }
    QString managedPackVersionId() const { return m_managedPackVersionId; }

protected:
    void executeTask() override;

private:
    QWidget* m_parent;
    bool m_trustedSource = false;
    QString m_managedPackId;
    QString m_managedPackVersionId;
};
