// Switching the widget theme under a main window of 500 tiles with the settings dialog open (filled to about
// 2,000 widgets): glass, dark, glass and a theme of the user's own, ten times, each switch timed until the
// windows have painted again, beside a bare style and palette change of the same widgets; the resident memory
// after each round; and a pointer sweep over 50 glass buttons, frame by frame. Run a Release build.
//   ThemeSwitchBench [--runs N]

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "settings/SettingsObject.h"
#include "themes/DarkTheme.h"
#include "themes/ThemeManager.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

// The figures rest on three things kept in step: a temporary data folder that becomes the working
// directory before the services start, one main window kept for the whole process, and a modal
// settings dialog filled with extra controls. switchBench runs from a timer inside the dialog's
// own event loop, so both windows are open while it switches themes. sweepBench runs once the
// dialog has closed, on a panel of its own. Each time covers the change and the painting after it,
// and the goals are printed beside the results, not enforced.
constexpr int instanceCount = 500;
constexpr int rounds = 10;
// 110 rows of six controls make 660 widgets, before the children that Qt builds inside them, such
// as a spin box's line edit.
constexpr int sampleRows = 110;

// The kernel gives VmRSS in kB, so a line holding "204800 kB" comes out as 200 MiB. When the file
// or the line cannot be read the result is -1, which switchBench drops before it reports.
double residentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// The two QFile objects only hold paths until they are opened, so they may be built before their
// folder exists. The && chain then fixes the order: folder first, then open and write each file,
// stopping with false at the first step that fails.
bool writeOceanTheme(const QString& root)
{
    QFile manifest(QDir(root).filePath(QStringLiteral("themes/ocean/theme.json")));
    QFile sheet(QDir(root).filePath(QStringLiteral("themes/ocean/themeStyle.css")));
    return QDir().mkpath(QDir(root).filePath(QStringLiteral("themes/ocean"))) && manifest.open(QIODevice::WriteOnly) &&
           manifest.write(R"({"name": "Ocean", "widgets": "Fusion", "colors": {"Window": "#102030", "fadeColor": "#000000",
                              "fadeAmount": 0.25}})") > 0 &&
           sheet.open(QIODevice::WriteOnly) && sheet.write("QToolBar { background: #14283c; }\nQPushButton { padding: 4px 10px; }\n") > 0;
}

// A page of the settings dialog as full as the real ones: rows of every kind of control.
void fillPage(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    for (int row = 0; row < sampleRows; ++row) {
        grid->addWidget(new QLineEdit(QStringLiteral("Value %1").arg(row)), row, 0);
        grid->addWidget(new QSpinBox, row, 1);
        auto* combo = new QComboBox;
        combo->addItem(QStringLiteral("Choice"));
        grid->addWidget(combo, row, 2);
        grid->addWidget(new QCheckBox(QStringLiteral("Check")), row, 3);
        grid->addWidget(new QRadioButton(QStringLiteral("Radio")), row, 4);
        grid->addWidget(new QPushButton(QStringLiteral("Button")), row, 5);
    }
    // The content gets its grid before it is handed over, as QScrollArea requires for the widget
    // to show. From here the scroll area owns it.
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(scroll);
}

// Until every shown window has painted with the new look.
void paintAll()
{
    // The queued events go first, so that pending layout and style work is done before the
    // painting. repaint() then paints at once, where update() would only queue a request that the
    // clock might miss.
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}

// The clock stops only after paintAll, so work that a theme change puts off until the next paint
// is charged to that change.
double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    paintAll();
    return timer.nsecsElapsed() / 1e6;
}

void report(const QString& what, double measured, const QString& unit, const QString& bound = QString())
{
    BenchSupport::out() << QStringLiteral("%1  %2 %3%4\n").arg(what, -58).arg(measured, 9, 'f', 2).arg(unit, -4).arg(bound);
    BenchSupport::out().flush();
}

// Each run makes ten rounds of four switches and then four floor changes. Five runs give 100
// samples for glass, 50 each for dark and ocean, and 20 for the floor.
void switchBench(ThemeManager* themes, int runs)
{
    const QPalette dark = DarkTheme().colorScheme();
    // This is the palette in force on entry. It must be read before the loops, because the floor's
    // own setPalette calls replace it.
    const QPalette bright = QApplication::palette();
    QList<double> toGlass, toDark, toOcean, floor, memory;
    QList<double> firstRounds, lastRounds;
    for (int run = 0; run < runs; ++run) {
        for (int round = 0; round < rounds; ++round) {
            double roundTime = 0;
            // Neighbours in this list differ, also from the last back to the first, so no switch
            // asks for the theme just set. Glass comes twice a round, once after dark and once
            // after ocean or the floor.
            for (const char* id : {"vitrel_quor", "dark", "vitrel_quor", "ocean"}) {
                const double time = timed([&] { themes->setApplicationTheme(QLatin1String(id), false); });
                roundTime += time;
                (qstrcmp(id, "dark") == 0 ? toDark : qstrcmp(id, "ocean") == 0 ? toOcean : toGlass).append(time);
            }
            // With ten rounds, rounds 0 and 1 count as first and rounds 8 and 9 as last, while the
            // six between are in neither list. A gap between the two medians shows switches
            // growing slower as they add up.
            if (round < 2)
                firstRounds.append(roundTime);
            else if (round >= rounds - 2)
                lastRounds.append(roundTime);
            // Qt's pixmap cache fills with the styles' gradients up to its fixed limit; emptied, a
            // leak shows.
            QPixmapCache::clear();
            memory.append(residentMib());
        }
        // The floor: a bare style and palette change of the same widgets, no sheet.
        qApp->setStyleSheet(QString());
        // The palettes alternate bright, dark, bright, dark, so each pass really changes colours.
        // The style sheet was cleared outside the clock, and QApplication takes ownership of every
        // style created here.
        for (int i = 0; i < 4; ++i)
            floor.append(timed([&] {
                QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
                QApplication::setPalette(i % 2 ? dark : bright);
            }));
    }
    // Failed readings of -1 and implausibly large values are left out. Should none remain, value()
    // below yields 0 instead of reading past the list.
    QList<double> residents;
    for (double value : memory)
        if (value > 0 && value < 100000)
            residents.append(value);
    // Medians keep a single slow switch from deciding the result. A glass median of 300 ms over a
    // floor of 150 ms prints as 2.00x, within the goal of 2.5x.
    const double glass = BenchSupport::median(toGlass);
    const double bare = BenchSupport::median(floor);
    report(QStringLiteral("switch to the glass theme (median)"), glass, QStringLiteral("ms"),
           QStringLiteral("  %1x the floor; goal 2.5x and 500 ms").arg(glass / bare, 0, 'f', 2));
    report(QStringLiteral("switch to the dark theme (median)"), BenchSupport::median(toDark), QStringLiteral("ms"));
    report(QStringLiteral("switch to the user's ocean theme (median)"), BenchSupport::median(toOcean), QStringLiteral("ms"));
    report(QStringLiteral("floor: Fusion style and a palette (median)"), bare, QStringLiteral("ms"));
    BenchSupport::out() << QStringLiteral("min / median / max in ms: glass %1, dark %2, ocean %3, floor %4\n")
                               .arg(BenchSupport::spread(toGlass), BenchSupport::spread(toDark), BenchSupport::spread(toOcean),
                                    BenchSupport::spread(floor));
    report(QStringLiteral("one round, first two rounds of a run (median)"), BenchSupport::median(firstRounds), QStringLiteral("ms"));
    report(QStringLiteral("one round, last two rounds of a run (median)"), BenchSupport::median(lastRounds), QStringLiteral("ms"));
    report(QStringLiteral("resident memory after the first round"), residents.value(0), QStringLiteral("MiB"));
    report(QStringLiteral("resident memory after the last round"), residents.value(residents.size() - 1), QStringLiteral("MiB"));
}

// The pointer moves over 50 glass buttons, one a frame, while the glows of those it left fade.
void sweepBench(ThemeManager* themes, int runs)
{
    // The theme is set before the panel exists and outside the frame times, so the sweep measures
    // hovering alone.
    themes->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
    QWidget panel;
    auto* grid = new QGridLayout(&panel);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 50; ++i) {
        buttons.append(new QPushButton(QStringLiteral("Button %1").arg(i)));
        // Ten buttons to a row: button 37 lands in row 3, column 7. The grid makes the panel their
        // parent, and they are destroyed with it.
        grid->addWidget(buttons.last(), i / 10, i % 10);
    }
    panel.resize(1100, 260);
    panel.show();
    paintAll();
    QList<double> frames;
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < buttons.size(); ++i) {
            QElapsedTimer frame;
            frame.start();
            // Leave goes out before enter, in the order a real pointer causes them. The first
            // button has no predecessor to leave, because each run ends by leaving its last
            // button.
            if (i > 0) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(buttons.at(i - 1), &leave);
            }
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(buttons.at(i), &enter);
            // The frame paints what changed: the buttons whose glow moved.
            QApplication::processEvents();
            frames.append(frame.nsecsElapsed() / 1e6);
            // The next frame, with the animations a frame further.
            QElapsedTimer wait;
            wait.start();
            // This wait lies outside the sample already taken. It keeps handling events so that
            // the fade animations advance between two frames.
            while (wait.elapsed() < 16)
                QApplication::processEvents(QEventLoop::AllEvents, 16);
        }
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(buttons.last(), &leave);
    }
    // Sorting puts the slowest frame last. There must be at least one run, since last() needs an
    // element.
    std::sort(frames.begin(), frames.end());
    report(QStringLiteral("pointer sweep over 50 glass buttons, frame (median)"), BenchSupport::median(frames), QStringLiteral("ms"));
    report(QStringLiteral("pointer sweep over 50 glass buttons, frame (slowest)"), frames.last(), QStringLiteral("ms"),
           QStringLiteral("  goal under 4 ms"));
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const auto [unused, runs] = BenchSupport::parseRunOptions(app, 5);

    QTemporaryDir dir(QDir::home().filePath(QStringLiteral(".quor-theme-switch-bench-XXXXXX")));
    if (!dir.isValid() || !BenchSupport::writeInstanceFolders(QDir(dir.path()).filePath(QStringLiteral("instances")), instanceCount) ||
        !writeOceanTheme(dir.path()) || !QDir::setCurrent(dir.path()))
        BenchSupport::fail(QStringLiteral("Could not write the data folder"));
    BenchSupport::dropMessages();
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    ThemeManager* themes = app.themeManager();

    auto* window = new MainWindow(nullptr);
    window->resize(1280, 800);
    window->show();
    // The window's first painting is done here, so that it does not fall into the first measured
    // switch.
    paintAll();

    // The timer is queued before the dialog opens because ShowGlobalSettings runs the dialog's
    // event loop and returns only after it closes. The callback fires inside that loop, where the
    // dialog is the active modal widget, and its close() at the end lets main go on to the sweep.
    QTimer::singleShot(0, &app, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            BenchSupport::fail(QStringLiteral("The settings dialog did not open"));
        fillPage(dialog->findChild<QStackedLayout*>()->currentWidget());
        dialog->resize(1000, 700);
        paintAll();
        const int widgets = int(window->findChildren<QWidget*>().size() + dialog->findChildren<QWidget*>().size());
        report(QStringLiteral("widgets of the window and the dialog"), widgets, QString());
        switchBench(themes, runs);
        dialog->close();
    });
    app.ShowGlobalSettings(window, QStringLiteral("global-settings"));
    sweepBench(themes, runs);
    delete window;
    return 0;
}
