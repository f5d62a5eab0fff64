#pragma once

// Stand-in for the installer of FTB packs: it keeps what the FTB page hands it and fails when run,
// since installing FTB packs comes with the FTB installers, which replace it in place.

#include "instances/InstanceTask.h"
#include "modpacks/ftb/Modpack.h"

#include <QString>

class QWidget;

namespace FTB {

class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run; parent is the widget the installer's questions are shown over.
    PackInstallTask(Modpack pack, QString version, QWidget* parent);

    const Modpack& pack() const { return m_pack; }
    QString packVersion() const { return m_version; }
    QWidget* parentWidget() const { return m_parent; }

protected:
    void executeTask() override;

private:
    Modpack m_pack;
    QString m_version;
    QWidget* m_parent;
};

}  // namespace FTB
