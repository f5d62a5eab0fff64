#pragma once

#include "services/UpdaterPrompts.h"

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

// The updater driver's boxes and offer, as the launcher's dialogs over the given window.
class DialogUpdaterPrompts : public UpdaterPrompts {
public:
    explicit DialogUpdaterPrompts(QWidget* parent) : m_parent(parent) {}
    ~DialogUpdaterPrompts() override;

    void checkStarted(bool visible) override;
    void checkEnded() override;
    void showOutcome(const Outcome& outcome) override;
    int offerUpdate(const QString& currentVersion, const QString& versionName, const QString& releaseNotes) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_progress;
};
