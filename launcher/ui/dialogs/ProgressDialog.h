#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class Task;

// Stand-in for the task progress dialog: a task's status and progress while it runs, modal. Step
// lists, details and the abort button come with the dialogs subsystem.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Runs the task to its end, starting it unless it has finished already (then nothing is shown).
    // Non-zero when the task succeeded.
    int execWithTask(Task* task);

private:
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};
