// The console of a game: 100,000 lines arriving in batches of 256 must render in under 0.5 s, and once
// the log's cap is reached the view's resident memory must stay flat while lines keep coming.
//   LogViewBench [--lines N] [--batch N] [--cap N]

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include "BenchSupport.h"
#include "launch/LogModel.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFormatProxyModel.h"

namespace {

const MessageLevel levels[] = {MessageLevel::Info, MessageLevel::Info, MessageLevel::Debug, MessageLevel::Warning, MessageLevel::Error};

void feed(LogModel& model, int from, int count, int batch)
{
    for (int line = from; line < from + count; line++) {
        model.append(levels[line % 5],
                     QStringLiteral("[12:00:%1] [Render thread/INFO]: Loaded chunk %2 of the spawn area").arg(line % 60).arg(line));
        if ((line + 1) % batch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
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
    parser.process(app);
    const int lines = parser.value("lines").toInt();
    const int batch = parser.value("batch").toInt();
    const int cap = parser.value("cap").toInt();

    LogModel model;
    model.setMaxLines(cap);
    model.setStopOnOverflow(false);
    LogFormatProxyModel proxy;
    proxy.setFont(QFont(QStringLiteral("Monospace"), 11));
    proxy.setSourceModel(&model);
    LogView view;
    view.setReadOnly(true);
    view.resize(900, 500);
    view.setModel(&proxy);
    view.show();
    QCoreApplication::processEvents();
    view.scrollToBottom();

    QElapsedTimer timer;
    timer.start();
    feed(model, 0, lines, batch);
    const double renderMs = double(timer.nsecsElapsed()) / 1e6;

    // Past the cap every new line drops the oldest; the document must not keep the dropped ones.
    feed(model, lines, cap, batch);
    const double atCap = BenchSupport::residentMiB();
    feed(model, lines + cap, 2 * cap, batch);
    const double later = BenchSupport::residentMiB();

    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("%1 lines in batches of %2").arg(lines).arg(batch), renderMs, 0);
    BenchSupport::out() << QStringLiteral("resident memory at the cap: %1 MiB, after %2 more lines: %3 MiB; view blocks %4\n")
                               .arg(atCap, 0, 'f', 1)
                               .arg(2 * cap)
                               .arg(later, 0, 'f', 1)
                               .arg(view.document()->blockCount());
    BenchSupport::out().flush();
    return 0;
}
