/*
 * Runs a task behind a modal window: execWithTask() connects to the task, starts it or joins it if
 * it is already running, and returns when it ends. Reports are not drawn as they arrive: the
 * change slots store the latest ones, and showPending() draws them when a short timer runs out.
 * Each running step has a row, found by uid in m_taskProgress, and rows of ended steps wait in
 * m_idleBars for new steps. When the task ends, whatever is still stored is dropped, because
 * showStatus() reads from the task.
 */
#include "ui/dialogs/ProgressDialog.h"

#include "ui/framework/ProgressFigures.h"
#include "ui/framework/SubTaskProgressBar.h"
#include "ui_ProgressDialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// About one frame of a 60 Hz screen.
constexpr int ShowIntervalMs = 16;

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent), ui(new Ui::ProgressDialog), m_showTimer(new QTimer(this))
{
    qRegisterMetaType<TaskStepProgress>();
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(ShowIntervalMs);
    connect(m_showTimer, &QTimer::timeout, this, &ProgressDialog::showPending);
    ui->setupUi(this);
    ui->taskProgressScrollArea->setHidden(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WidgetAttribute::WA_QuitOnClose, true);
    ui->globalProgressBar->setMaximum(100);
    ui->globalProgressBar->setValue(0);
    // Centres the window on its parent once; later calls leave it around the place where it
    // stands.
    updateSize(true);
    ui->skipButton->setEnabled(false);
    ui->skipButton->setVisible(false);
    updateSize();
}

// A task that outlives the dialog must not reach it.
ProgressDialog::~ProgressDialog()
{
    // The QObject destructor would cut these connections only after ui is deleted, while the slots
    // behind them use ui.
    for (const QMetaObject::Connection& connection : std::as_const(m_taskConnections))
        disconnect(connection);
    delete ui;
}

void ProgressDialog::showSkipButton(const QString& text)
{
    // At first the button takes neither Enter nor the Tab focus, so a stray key does not abort the
    // task; keyPressEvent() changes this when the user presses Tab.
    ui->skipButton->setAutoDefault(false);
    ui->skipButton->setDefault(false);
    ui->skipButton->setFocusPolicy(Qt::ClickFocus);
    ui->skipButton->setEnabled(true);
    ui->skipButton->setVisible(true);
    ui->skipButton->setText(text);
    updateSize();
}

void ProgressDialog::hideSkipButton()
{
    ui->skipButton->setEnabled(false);
    ui->skipButton->setVisible(false);
    updateSize();
}

void ProgressDialog::on_skipButton_clicked(bool)
{
    // Escape comes here from keyPressEvent() without a real click, so the disabled state has to be
    // tested by hand.
    if (ui->skipButton->isEnabled() && m_task)
        m_task->abort();
}

// Just tall enough for what shows, keeping the window's centre where it was.
void ProgressDialog::updateSize(bool recenterParent)
{
    const QSize lastSize = size();
    const QPoint lastPos = pos();
    const int spacing = ui->verticalLayout->spacing();
    int minHeight = ui->globalStatusDetailsLabel->minimumSize().height() + spacing * 2;
    minHeight += ui->globalProgressBar->minimumSize().height() + spacing;
    if (!ui->taskProgressScrollArea->isHidden())
        minHeight += ui->taskProgressScrollArea->minimumSizeHint().height() + spacing;
    if (ui->skipButton->isVisible())
        minHeight += ui->skipButton->height() + spacing;
    setMinimumSize(QSize(480, std::max(minHeight, 60)));
    adjustSize();

    const QSize newSize = size();
    QPoint newPos;
    if (recenterParent && parentWidget()) {
        const QWidget* parent = parentWidget();
        newPos = QPoint(parent->x() + (parent->width() - newSize.width()) / 2, parent->y() + (parent->height() - newSize.height()) / 2);
    } else if (newSize != lastSize) {
        // Half of the difference goes to each side: a window at y 200 that grows from 100 to 140
        // high moves to 200 + (100 - 140) / 2 = 180.
        newPos = QPoint(lastPos.x() + (lastSize.width() - newSize.width()) / 2, lastPos.y() + (lastSize.height() - newSize.height()) / 2);
    } else {
        return;
    }
    move(std::max(newPos.x(), 0), std::max(newPos.y(), 0));
}

int ProgressDialog::execWithTask(Task* task)
{
    m_task = task;
    if (!task) {
        qDebug() << "Programmer error: Progress dialog created with null task.";
        return QDialog::Accepted;
    }
    QDialog::DialogCode result;
    // A task that has finished sends no further end signal, so exec() would wait for one that has
    // already passed.
    if (handleImmediateResult(result))
        return result;

    m_taskConnections = {
        connect(task, &Task::started, this, &ProgressDialog::onTaskStarted),
        connect(task, &Task::failed, this, &ProgressDialog::onTaskFailed),
        connect(task, &Task::succeeded, this, &ProgressDialog::onTaskSucceeded),
        connect(task, &Task::status, this, &ProgressDialog::changeStatus),
        connect(task, &Task::details, this, &ProgressDialog::changeStatus),
        connect(task, &Task::stepProgress, this, &ProgressDialog::changeStepProgress),
        connect(task, &Task::progress, this, &ProgressDialog::changeProgress),
        connect(task, &Task::aborted, this,
                [this] {
                    dropPending();
                    // Hiding a dialog ends exec() as well, and the result stays Rejected, which
                    // exec() sets on entry.
                    hide();
                }),
        connect(task, &Task::abortStatusChanged, ui->skipButton, &QPushButton::setEnabled),
        connect(task, &Task::abortButtonTextChanged, ui->skipButton, &QPushButton::setText),
    };

    ui->taskProgressScrollArea->setHidden(!task->isMultiStep());
    updateSize();

    if (task->isRunning()) {
        // A running task may have reported before the connections existed, so its present state is
        // stored as pending and drawn at once.
        changeStatus(QString());
        changeProgress(task->getProgress(), task->getTotalProgress());
        showPending();
    } else {
        // Queued, so that start() runs from the event loop of exec(). A task that ended inside a
        // direct call would close the dialog before exec() opened it, and exec() would then wait
        // for an end already past.
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
    }
    return QDialog::exec();
}

// Takes the task over and deletes it once the dialog is destroyed, so getTask() stays usable after
// the call. The connection comes first, so a task that is already finished is freed too.
int ProgressDialog::execWithTask(std::unique_ptr<Task>&& task)
{
    if (task)
        connect(this, &QObject::destroyed, task.get(), &QObject::deleteLater);
    return execWithTask(task.release());
}

int ProgressDialog::execWithTask(std::unique_ptr<Task>& task)
{
    return execWithTask(std::move(task));
}

bool ProgressDialog::handleImmediateResult(QDialog::DialogCode& result)
{
    if (!m_task->isFinished())
        return false;
    result = m_task->wasSuccessful() ? QDialog::Accepted : QDialog::Rejected;
    return true;
}

Task* ProgressDialog::getTask()
{
    return m_task;
}

void ProgressDialog::onTaskStarted() {}

void ProgressDialog::onTaskFailed(QString)
{
    dropPending();
    reject();
    hide();
}

void ProgressDialog::onTaskSucceeded()
{
    dropPending();
    accept();
    hide();
}

// The text is ignored: the status and details signals both end here, and showStatus() asks the
// task for both.
void ProgressDialog::changeStatus(const QString&)
{
    m_statusPending = true;
    showSoon();
}

void ProgressDialog::changeProgress(qint64 current, qint64 total)
{
    m_pendingProgress = std::pair(current, total);
    showSoon();
}

// Keeps the latest report for each uid, in the order of first arrival: three reports of one step
// before the timer runs out are drawn once. m_pendingOrder and m_pendingSteps must hold the same
// uids.
void ProgressDialog::changeStepProgress(const TaskStepProgress& task_progress)
{
    const auto pending = m_pendingSteps.find(task_progress.uid);
    if (pending == m_pendingSteps.end()) {
        m_pendingOrder.append(task_progress.uid);
        m_pendingSteps.insert(task_progress.uid, task_progress);
    } else {
        *pending = task_progress;
    }
    showSoon();
}

void ProgressDialog::showSoon()
{
    // A running timer is left alone; restarting it would let a steady stream of reports put the
    // drawing off without end.
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

void ProgressDialog::showPending()
{
    // execWithTask() also calls this directly, with the timer still running. Each pending value is
    // emptied as it is taken, so a report that comes in meanwhile waits for the next turn.
    m_showTimer->stop();
    if (std::exchange(m_statusPending, false))
        showStatus();
    if (const auto progress = std::exchange(m_pendingProgress, std::nullopt))
        ProgressFigures::show(ui->globalProgressBar, progress->first, progress->second);
    if (m_pendingOrder.isEmpty())
        return;
    if (ui->taskProgressScrollArea->isHidden()) {
        ui->taskProgressScrollArea->setHidden(false);
        updateSize();
    }
    const QList<QUuid> order = std::exchange(m_pendingOrder, {});
    for (const QUuid& uid : order)
        showStep(m_pendingSteps.take(uid));
    // Rows whose steps ended and that no new step took.
    for (SubTaskProgressBar* bar : std::as_const(m_idleBars))
        bar->setVisible(false);
}

// An ended task may be gone before the next showing.
void ProgressDialog::dropPending()
{
    m_showTimer->stop();
    m_statusPending = false;
    m_pendingProgress.reset();
    m_pendingOrder.clear();
    m_pendingSteps.clear();
}

void ProgressDialog::showStatus()
{
    if (!m_task)
        return;
    ui->globalStatusLabel->setText(m_task->getStatus());
    ui->globalStatusLabel->adjustSize();
    ui->globalStatusDetailsLabel->setText(m_task->getDetails());
    ui->globalStatusDetailsLabel->adjustSize();
    updateSize();
}

void ProgressDialog::showStep(const TaskStepProgress& task_progress)
{
    SubTaskProgressBar* bar = m_taskProgress.value(task_progress.uid);
    // A step that began and ended between two showings has no bar and gets none.
    if (task_progress.isDone()) {
        if (bar) {
            m_taskProgress.remove(task_progress.uid);
            m_idleBars.append(bar);
        }
        return;
    }
    if (!bar)
        bar = addTaskProgress(task_progress);

    // A visible bar would repaint at once on every new figure; this way it is painted with the next turn.
    bar->setUpdatesEnabled(false);
    if (task_progress.total <= 0) {
        bar->setRange(0, 0);
        bar->setValue(0);
    } else {
        // Totals can exceed an int, as the 4294967296 bytes of 4 GiB do, so the bar runs to the
        // largest int and the figures are scaled to it.
        bar->setRange(0, std::numeric_limits<int>::max());
        bar->setValue(ProgressFigures::scaled(task_progress.current, task_progress.total));
    }
    bar->setStatus(task_progress.status);
    bar->setDetails(task_progress.details);
    bar->setUpdatesEnabled(true);
    bar->setVisible(true);
}

// A new step takes the row of a finished one, moved to the end, before a row is made.
SubTaskProgressBar* ProgressDialog::addTaskProgress(const TaskStepProgress& progress)
{
    SubTaskProgressBar* bar = nullptr;
    if (m_idleBars.isEmpty()) {
        bar = SubTaskProgressBar::create(this);
    } else {
        // With rows A, B and C and A ended, a new step takes A's bar and the order becomes B, C,
        // new step.
        bar = m_idleBars.takeFirst();
        ui->taskProgressLayout->removeWidget(bar);
    }
    m_taskProgress.insert(progress.uid, bar);
    ui->taskProgressLayout->addWidget(bar);
    return bar;
}

void ProgressDialog::keyPressEvent(QKeyEvent* event)
{
    if (ui->skipButton->isVisible()) {
        if (event->key() == Qt::Key_Escape) {
            on_skipButton_clicked(true);
            return;
        }
        if (event->key() == Qt::Key_Tab) {
            ui->skipButton->setFocusPolicy(Qt::StrongFocus);
            ui->skipButton->setFocus(Qt::OtherFocusReason);
            ui->skipButton->setAutoDefault(true);
            ui->skipButton->setDefault(true);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    // Closing now would end exec() while the task still works.
    if (m_task && m_task->isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
