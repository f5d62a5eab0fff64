/*
 * Ties a bar and an optional label to the signals of one task at a time. watch() moves the
 * connections to a new task, start() does the same and then queues the task's start, and the
 * handlers copy status and progress to the widgets. The task is not owned, so m_task is cleared
 * when the task is destroyed.
 */
#include "ui/framework/ProgressWidget.h"

#include "tasks/Task.h"
#include "ui/framework/ProgressFigures.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWidget::ProgressWidget(QWidget* parent, bool withLabel) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    if (withLabel) {
        m_label = new QLabel(this);
        m_label->setWordWrap(true);
        layout->addWidget(m_label);
    }
    m_bar = new QProgressBar(this);
    m_bar->setMinimum(0);
    m_bar->setMaximum(100);
    layout->addWidget(m_bar);
}

void ProgressWidget::hideIfInactive(bool hide)
{
    m_hideIfInactive = hide;
}

void ProgressWidget::progressFormat(QString format)
{
    if (format.isEmpty())
        m_bar->setTextVisible(false);
    else
        m_bar->setFormat(format);
}

void ProgressWidget::reset()
{
    m_bar->reset();
}

void ProgressWidget::watch(Task* task)
{
    if (!task)
        return;
    // Otherwise the previous task would go on moving the bar, and watching the same task twice
    // would run each handler twice.
    if (m_task)
        disconnect(m_task, nullptr, this, nullptr);
    m_task = task;
    connect(m_task, &Task::finished, this, &ProgressWidget::handleTaskFinish);
    connect(m_task, &Task::status, this, &ProgressWidget::handleTaskStatus);
    connect(m_task, &Task::progress, this, &ProgressWidget::handleTaskProgress);
    connect(m_task, &QObject::destroyed, this, &ProgressWidget::taskDestroyed);
    if (m_task->isRunning())
        show();
    else
        connect(m_task, &Task::started, this, &ProgressWidget::show);
}

void ProgressWidget::start(Task* task)
{
    watch(task);
    // Queued, so this call returns before the task begins. The method is looked up by name and
    // must be a slot or invokable.
    if (m_task && !m_task->isRunning())
        QMetaObject::invokeMethod(m_task, "start", Qt::QueuedConnection);
}

void ProgressWidget::show()
{
    setVisible(true);
}

void ProgressWidget::hide()
{
    setVisible(false);
}

void ProgressWidget::handleTaskFinish()
{
    // After a success the label keeps the last status.
    if (!m_task->wasSuccessful() && m_label)
        m_label->setText(m_task->failReason());
    if (m_hideIfInactive)
        hide();
}

void ProgressWidget::handleTaskStatus(const QString& status)
{
    if (m_label)
        m_label->setText(status);
}

void ProgressWidget::handleTaskProgress(qint64 current, qint64 total)
{
    ProgressFigures::show(m_bar, current, total);
}

void ProgressWidget::taskDestroyed()
{
    m_task = nullptr;
}
