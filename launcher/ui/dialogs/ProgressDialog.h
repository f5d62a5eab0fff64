#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>

#include "tasks/Task.h"

class QTimer;
class SubTaskProgressBar;

namespace Ui {
class ProgressDialog;
}

// Runs a task modally: its status, details, overall progress and one row per running step, with an
// optional abort button. It never shows a failure reason; callers read that from the task.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    void showSkipButton(const QString& text);
    void hideSkipButton();

    // Starts the task unless it runs already and waits for its end; non-zero when it succeeded. A task
    // that has finished already returns at once without a window.
    int execWithTask(Task* task);
    // The same for a task the dialog takes over: it is deleted after the dialog, and the caller's
    // pointer is empty afterwards.
    int execWithTask(std::unique_ptr<Task>&& task);
    int execWithTask(std::unique_ptr<Task>& task);

    // For a finished task: sets the result it gives and returns true.
    bool handleImmediateResult(QDialog::DialogCode& result);
    Task* getTask();

public Q_SLOTS:
    void onTaskStarted();
    void onTaskFailed(QString failure);
    void onTaskSucceeded();
    void changeStatus(const QString& status);
    void changeProgress(qint64 current, qint64 total);
    void changeStepProgress(const TaskStepProgress& task_progress);

private Q_SLOTS:
    void on_skipButton_clicked(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Reports are kept and shown together, at most at the screen's rate: a task may report thousands of
    // steps a second, and showing each would cost a layout and a repaint.
    void showSoon();
    void showPending();
    void dropPending();
    void showStatus();
    void showStep(const TaskStepProgress& progress);
    SubTaskProgressBar* addTaskProgress(const TaskStepProgress& progress);
    void updateSize(bool recenterParent = false);

    Ui::ProgressDialog* ui;
    Task* m_task = nullptr;
    QList<QMetaObject::Connection> m_taskConnections;
    // The rows of the steps running now; a finished step's row waits in m_idleBars for the next step,
    // so a task of thousands of steps needs only as many rows as run at once.
    QHash<QUuid, SubTaskProgressBar*> m_taskProgress;
    QList<SubTaskProgressBar*> m_idleBars;

    QTimer* m_showTimer;
    // The latest report of each step since the last showing, in the order the steps first reported.
    QList<QUuid> m_pendingOrder;
    QHash<QUuid, TaskStepProgress> m_pendingSteps;
    bool m_statusPending = false;
    std::optional<std::pair<qint64, qint64>> m_pendingProgress;
};
