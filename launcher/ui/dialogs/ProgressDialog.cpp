#include "ui/dialogs/ProgressDialog.h"

#include "tasks/Task.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setModal(true);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    resize(400, 0);
}

int ProgressDialog::execWithTask(Task* task)
{
    if (task->isFinished())
        return task->wasSuccessful() ? QDialog::Accepted : QDialog::Rejected;

    connect(task, &Task::status, m_status, &QLabel::setText);
    connect(task, &Task::progress, this, [this](qint64 current, qint64 total) {
        // The bar counts in ints; the fraction is what shows.
        m_progress->setRange(0, total > 0 ? 1000 : 0);
        m_progress->setValue(total > 0 ? int(current * 1000 / total) : 0);
    });
    connect(task, &Task::succeeded, this, &QDialog::accept);
    connect(task, &Task::failed, this, &QDialog::reject);
    connect(task, &Task::aborted, this, &QDialog::reject);
    m_status->setText(task->getStatus());
    if (!task->isRunning())
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
    exec();
    return task->wasSuccessful() ? QDialog::Accepted : QDialog::Rejected;
}
