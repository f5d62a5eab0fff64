// Long tasks report thousands of steps (an asset download, one step per object): 5,000 steps, each
// started and then finished, must take well under 200 ms of GUI time in the progress dialog until it
// shows the last state of every step, with the number of step rows bounded by the steps running at once.
// The settings dialog with its nine pages must open, lay out and paint in under 150 ms, and its Accounts
// page over 50 accounts paint in under 50 ms.
//   ProgressDialogBench [--steps N] [--runs N]

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "accounts/AccountList.h"
#include "app/Application.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/PageDialog.h"
#include "ui/framework/SubTaskProgressBar.h"
#include "ui/settingspages/AccountListPage.h"

namespace {

// The statuses of the rows shown.
QStringList shownStatuses(const ProgressDialog& dialog)
{
    QStringList statuses;
    for (const SubTaskProgressBar* bar : dialog.findChildren<SubTaskProgressBar*>()) {
        if (!bar->isHidden())
            statuses.append(bar->findChild<QLabel*>(QStringLiteral("statusLabel"))->text());
    }
    statuses.sort();
    return statuses;
}

// Turns of the event loop until the dialog shows a row for each step still running, in its last state.
void waitForFinalState(const ProgressDialog& dialog, const QList<TaskStepProgress>& running)
{
    QStringList expected;
    for (const TaskStepProgress& step : running)
        expected.append(step.status);
    expected.sort();
    QElapsedTimer waited;
    waited.start();
    while (shownStatuses(dialog) != expected) {
        if (waited.elapsed() > 2000)
            BenchSupport::fail(QStringLiteral("the dialog did not show the last state of the steps"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Reports the steps to the dialog as a composite task does, four running at a time, with a turn of the
// event loop (layout, painting) after every reportsPerTurn reports, until the dialog shows the end.
void reportSteps(ProgressDialog& dialog, int steps, int reportsPerTurn)
{
    constexpr int running = 4;
    QList<TaskStepProgress> active;
    for (int i = 0; i < steps; ++i) {
        TaskStepProgress step;
        step.status = QStringLiteral("Downloading asset %1").arg(i);
        step.update(0, 4096);
        dialog.changeStepProgress(step);
        active.append(step);
        if (i % reportsPerTurn == 0)
            QCoreApplication::processEvents();
        if (active.size() < running)
            continue;
        TaskStepProgress done = active.takeFirst();
        done.update(4096, 4096);
        done.state = TaskStepState::Succeeded;
        dialog.changeStepProgress(done);
    }
    QCoreApplication::processEvents();
    waitForFinalState(dialog, active);
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const auto [steps, runs] = BenchSupport::parseRunOptions(app, 5, {"steps", "Number of steps reported.", 5000});

    QTemporaryDir dir;
    if (!QDir::setCurrent(dir.path()))
        return 1;
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    BenchSupport::dropMessages();

    BenchSupport::header(QStringLiteral("-"));
    std::unique_ptr<ProgressDialog> dialog;
    const auto freshDialog = [&] {
        dialog = std::make_unique<ProgressDialog>(nullptr);
        dialog->show();
        QCoreApplication::processEvents();
    };
    // The dialog's own work, then with the toolkit's layout and painting of a turn after every 10 reports.
    for (int reportsPerTurn : {steps, 10}) {
        const auto times = BenchSupport::timesByTurns(runs, {[&] { reportSteps(*dialog, steps, reportsPerTurn); }}, freshDialog);
        BenchSupport::out() << steps << " step reports, a turn every " << reportsPerTurn
                            << ", until the last state shows: " << BenchSupport::spread(times[0]) << " ms (min / median / max; goal 200 ms)"
                            << Qt::endl;
    }
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::out() << "step rows made: " << dialog->findChildren<SubTaskProgressBar*>().size() << Qt::endl;

    GenericPageProvider* pages = app.globalSettingsPages();
    pages->setDialogTitle(QStringLiteral("Settings"));
    std::unique_ptr<PageDialog> settings;
    BenchSupport::row(QStringLiteral("settings dialog: open, lay out and paint"),
                      BenchSupport::bestOf(
                          runs,
                          [&] {
                              settings = std::make_unique<PageDialog>(pages, QStringLiteral("launcher-settings"), nullptr);
                              settings->show();
                              settings->grab();
                          },
                          [&] { settings.reset(); }),
                      0);

    for (int i = 0; i < 50; ++i)
        app.accounts()->addAccount(MinecraftAccount::createOffline(QStringLiteral("Player%1").arg(i)));
    std::unique_ptr<AccountListPage> accountsPage;
    BenchSupport::row(QStringLiteral("accounts page over 50 accounts: lay out and paint"),
                      BenchSupport::bestOf(
                          runs,
                          [&] {
                              accountsPage = std::make_unique<AccountListPage>();
                              accountsPage->resize(800, 600);
                              accountsPage->show();
                              accountsPage->grab();
                          },
                          [&] { accountsPage.reset(); }),
                      0);
    return 0;
}
