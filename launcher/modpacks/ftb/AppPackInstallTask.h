#pragma once

// Stand-in for taking over an instance of the FTB application: it keeps the instance the import page
// hands it and fails when run, copying nothing, since the import comes with the FTB installers, which
// replace it in place.

#include "instances/InstanceTask.h"
#include "modpacks/ftb/AppModpack.h"

namespace FTBImportAPP {

class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run.
    explicit PackInstallTask(Modpack pack);

    const Modpack& pack() const { return m_pack; }

protected:
    void executeTask() override;

private:
    Modpack m_pack;
};

}  // namespace FTBImportAPP
