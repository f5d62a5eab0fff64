// The console of a game: 100,000 lines arriving in batches of 256 into a shown log view, by turns with a
// bare QPlainTextEdit that is handed the same lines in the same batches (each batch appended as one text,
// no formats): the log view must stay within 1.1x of it. Then, once the log's cap is reached, the view's
// resident memory must stay flat while lines keep coming.
//   LogViewBench [--lines N] [--batch N] [--cap N] [--runs N]

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <functional>

#include "BenchSupport.h"
#include "launch/LogModel.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFormatProxyModel.h"

namespace {

const MessageLevel levels[] = {MessageLevel::Info, MessageLevel::Info, MessageLevel::Debug, MessageLevel::Warning, MessageLevel::Error};

QString lineText(int line)
{
    return QStringLiteral("[12:00:%1] [Render thread/INFO]: Loaded chunk %2 of the spawn area").arg(line % 60).arg(line);
}

// Hands count lines from `from` on to take, with a turn of the event loop after every batch.
void feedLines(int from, int count, int batch, const std::function<void(int line)>& take, const std::function<void()>& endBatch)
{
    for (int line = from; line < from + count; line++) {
        take(line);
        if ((line + 1) % batch == 0) {
            endBatch();
            QCoreApplication::processEvents();
        }
    }
    endBatch();
    QCoreApplication::processEvents();
}

void feed(LogModel& model, int from, int count, int batch)
{
    feedLines(
        from, count, batch, [&model](int line) { model.append(levels[line % 5], lineText(line)); }, [] {});
}

// A model with its proxy and a shown view over them, as the console page has them.
struct Console {
    LogModel model;
    LogFormatProxyModel proxy;
    LogView view;

    explicit Console(int cap)
    {
        model.setMaxLines(cap);
        model.setStopOnOverflow(false);
        proxy.setFont(QFont(QStringLiteral("Monospace"), 11));
        proxy.setSourceModel(&model);
        view.setReadOnly(true);
        view.resize(900, 500);
        view.setModel(&proxy);
        view.show();
        QCoreApplication::processEvents();
        view.scrollToBottom();
    }
};

double timeLogView(int lines, int batch, int cap)
{
    Console console(cap);
    QElapsedTimer timer;
    timer.start();
    feed(console.model, 0, lines, batch);
    return timer.nsecsElapsed() / 1e6;
}

double timeBareEdit(int lines, int batch)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(900, 500);
    edit.setFont(QFont(QStringLiteral("Monospace"), 11));
    edit.document()->setUndoRedoEnabled(false);
    edit.show();
    QCoreApplication::processEvents();
    QString pending;
    QElapsedTimer timer;
    timer.start();
    feedLines(
        0, lines, batch,
        [&pending](int line) {
            if (!pending.isEmpty())
                pending += QLatin1Char('\n');
            pending += lineText(line);
        },
        [&] {
            if (pending.isEmpty())
                return;
            edit.appendPlainText(pending);
            pending.clear();
        });
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"lines", "Lines that arrive.", "N", "100000"});
    parser.addOption({"batch", "Lines per batch.", "N", "256"});
    parser.addOption({"cap", "Lines the log keeps.", "N", "100000"});
    parser.addOption({"runs", "Runs of each, by turns.", "N", "5"});
    parser.process(app);
    const int lines = parser.value("lines").toInt();
    const int batch = parser.value("batch").toInt();
    const int cap = parser.value("cap").toInt();
    const int runs = parser.value("runs").toInt();

    QList<double> ours;
    QList<double> bare;
    for (int run = 0; run < runs; ++run) {
        ours.append(timeLogView(lines, batch, cap));
        bare.append(timeBareEdit(lines, batch));
    }
    BenchSupport::spreadRow(QStringLiteral("%1 lines in batches of %2, shown, vs a bare QPlainTextEdit (goal 1.1x)").arg(lines).arg(batch),
                            ours, bare);

    // Past the cap every new line drops the oldest; the document must not keep the dropped ones.
    Console console(cap);
    feed(console.model, 0, lines, batch);
    feed(console.model, lines, cap, batch);
    const double atCap = BenchSupport::residentMiB();
    feed(console.model, lines + cap, 2 * cap, batch);
    const double later = BenchSupport::residentMiB();
    BenchSupport::out() << QStringLiteral("resident memory at the cap: %1 MiB, after %2 more lines: %3 MiB; view blocks %4\n")
                               .arg(atCap, 0, 'f', 1)
                               .arg(2 * cap)
                               .arg(later, 0, 'f', 1)
                               .arg(console.view.document()->blockCount());
    BenchSupport::out().flush();
    return 0;
}
