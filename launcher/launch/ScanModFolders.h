#pragma once

#include "launch/LaunchStep.h"

// The three mod folders scanned afresh; ends when each scan it started has ended.
class ScanModFolders : public LaunchStep {
    Q_OBJECT

public:
    explicit ScanModFolders(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private Q_SLOTS:
    void modsDone();
    void coreModsDone();
    void nilModsDone();

private:
    void checkDone();

    bool m_modsDone = false;
    bool m_coreModsDone = false;
    bool m_nilModsDone = false;
};
