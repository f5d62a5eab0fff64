// The instance icon list over many user icons and the PO translator over a large file. Icons: building the
// list over 1,000 pictures and copying them all into the watched folder until the rows settle (with the
// rescans counted and a 10 ms GUI timer's worst lateness), each against a QImageReader loop over the same
// files. PO: parsing 50,000 entries against msgfmt (when installed), and one million lookups.
// Usage: IconsAndTranslationsBench [--icons N] [--entries N] [--runs N]
#include "services/IconList.h"
#include "services/POTranslator.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

using BenchSupport::median;
using BenchSupport::out;

// Writes the pictures as 128 x 128 PNG files and returns their paths in order. The hue repeats
// after 360 icons, but the names stay unique.
QStringList writeIcons(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    QImage picture(128, 128, QImage::Format_ARGB32);
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i % 360, 200, 200));
        const QString path = QDir(folder).filePath(QStringLiteral("icon%1.png").arg(i));
        picture.save(path, "PNG");
        paths.append(path);
    }
    return paths;
}

// The yardstick for the icon list, in milliseconds: each file is opened and its format recognized,
// without decoding the pixels.
double readerLoop(const QStringList& paths)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths)
        QImageReader(path).canRead();
    return clock.nsecsElapsed() / 1e6;
}

// Builds a PO text that exercises the parser: a header entry, then entries with a context, strings
// continued over several lines, and escapes for quotes, newlines and tabs. Both \x41 and \101
// stand for the letter A, once in hexadecimal and once in octal. The 50 contexts repeat, but the
// number in the source text keeps each entry unique.
QByteArray poFile(int entries)
{
    QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < entries; ++i) {
        // Entries 0, 10, 20 and so on are marked fuzzy, which makes 5,000 of 50,000. By default
        // msgfmt leaves such entries out of its output.
        if (i % 10 == 0)
            po += "#, fuzzy\n";
        const QByteArray n = QByteArray::number(i);
        po += "msgctxt \"Context" + QByteArray::number(i % 50) + "\"\nmsgid \"\"\n\"Source text number " + n +
              " with a \\\"quote\\\"\\n\"\n\"and a second line\\t" + n + "\"\nmsgstr \"\"\n\"Übersetzter Text Nummer " + n +
              " mit \\\"Anführung\\\"\\n\"\n\"und einer zweiten Zeile\\t" + n + " \\x41\\101 padding padding padding\"\n\n";
    }
    return po;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BenchSupport::dropMessages();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption iconsOption("icons", "User icons.", "N", "1000");
    const QCommandLineOption entriesOption("entries", "PO entries.", "N", "50000");
    const QCommandLineOption runsOption("runs", "Runs; the median counts.", "N", "5");
    parser.addOptions({iconsOption, entriesOption, runsOption});
    parser.process(app);
    const int icons = parser.value(iconsOption).toInt();
    const int entries = parser.value(entriesOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir dir;
    const QStringList sources = writeIcons(dir.filePath(QStringLiteral("sources")), icons);
    QList<double> build, buildFloor, copy, copying, settle, copyFloor, lateness;
    QList<int> rescans;
    for (int run = 0; run < runs; ++run) {
        // Each run gets folders of its own, so no list finds icons left by an earlier run.
        const QString folder = dir.filePath(QStringLiteral("icons%1").arg(run));
        QDir().mkpath(folder);
        for (const QString& source : sources)
            QFile::copy(source, QDir(folder).filePath(QFileInfo(source).fileName()));
        buildFloor.append(readerLoop(sources));
        QElapsedTimer clock;
        clock.start();
        {
            // The time is taken inside the block, so destroying the list is not counted.
            IconList list({}, folder);
            build.append(clock.nsecsElapsed() / 1e6);
        }

        const QString watched = dir.filePath(QStringLiteral("watched%1").arg(run));
        // Nothing here creates the watched folder, so it has to exist once the list is
        // constructed. Otherwise the copies would fail and the wait for the rows would not end.
        IconList list({}, watched);
        int rescanned = 0;
        QObject::connect(&list, &IconList::rescanned, [&] { ++rescanned; });
        QTimer tick;
        tick.setInterval(10);
        QElapsedTimer sinceTick;
        qint64 worst = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Only the delay beyond the interval counts: a tick 35 ms after the last one is 25 ms
            // late. A tick that comes early gives a negative value, which the maximum discards.
            worst = std::max(worst, sinceTick.elapsed() - 10);
            sinceTick.restart();
        });
        tick.start();
        sinceTick.start();
        clock.restart();
        // Copied by another program, as a file manager would.
        std::atomic<qint64> copiedAt{0};
        // The thread uses locals by reference and reads the clock that was restarted just before.
        // It is joined before any of them is restarted or destroyed.
        std::thread copier([&] {
            for (const QString& source : sources)
                QFile::copy(source, QDir(watched).filePath(QFileInfo(source).fileName()));
            copiedAt = clock.nsecsElapsed();
        });
        // Keeps this thread's events running, which the folder watching and the timer depend on,
        // until the list has as many rows as there are icons.
        while (list.rowCount() < icons)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The last row can appear just before the copier stores its time. Joining first makes sure
        // copiedAt is set, since a leftover 0 would count the whole copy as settling time.
        copier.join();
        copy.append(clock.nsecsElapsed() / 1e6);
        copying.append(copiedAt / 1e6);
        // Splits the total: if all is done after 900 ms and the last copy ended at 700 ms, the
        // rows settled in 200 ms.
        settle.append((clock.nsecsElapsed() - copiedAt) / 1e6);
        tick.stop();
        copyFloor.append(readerLoop(sources));
        rescans.append(rescanned);
        // One worst delay for each run. The report gives the median of these, but the maximum of
        // the rescan counts.
        lateness.append(double(worst));
    }
    out() << "icons " << icons << ", median of " << runs << " runs\n";
    out() << "  list built:      " << median(build) << " ms, QImageReader loop " << median(buildFloor) << " ms ("
          << median(build) / median(buildFloor) << "x)\n";
    // The rows can settle no sooner than the copy ends; the target allows reading every picture and 200 ms beyond it.
    out() << "  copied in:       " << median(copy) << " ms, target: the copy " << median(copying) << " ms + QImageReader loop "
          << median(copyFloor) << " ms + 200 ms = " << median(copying) + median(copyFloor) + 200 << " ms (rows settled " << median(settle)
          << " ms after the last copy), rescans " << *std::max_element(rescans.cbegin(), rescans.cend()) << " at most, GUI timer late by "
          << median(lateness) << " ms at most\n";

    const QString poPath = dir.filePath(QStringLiteral("big.po"));
    {
        // The block closes the file, so that everything is on disk before the translator, msgfmt
        // and the size in the report read it.
        QFile file(poPath);
        file.open(QIODevice::WriteOnly);
        file.write(poFile(entries));
    }
    QList<double> parse, msgfmt;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The time is read right after construction, so destroying the translator is not part of
        // it.
        POTranslator translator(poPath);
        parse.append(clock.nsecsElapsed() / 1e6);
        // Without msgfmt the list stays empty, and the report checks for that before it asks for a
        // median. The time includes starting the process, as execute() waits for its end.
        if (const QString tool = QStandardPaths::findExecutable(QStringLiteral("msgfmt")); !tool.isEmpty()) {
            clock.restart();
            QProcess::execute(tool, {QStringLiteral("-o"), dir.filePath(QStringLiteral("big.mo")), poPath});
            msgfmt.append(clock.nsecsElapsed() / 1e6);
        }
    }
    // Built once outside the timing, so the loop below measures lookups alone.
    POTranslator translator(poPath);
    // Made in advance so that building strings is not timed. The names follow the i % 50 rule of
    // poFile(), and the list owns the bytes whose pointers go to translate().
    QList<QByteArray> contexts;
    for (int i = 0; i < 50; ++i)
        contexts.append("Context" + QByteArray::number(i));
    const QByteArray missing = "Not in the file";
    QElapsedTimer clock;
    clock.start();
    qsizetype found = 0;
    for (int i = 0; i < 1000000; ++i) {
        const QByteArray& context = contexts.at(i % 50);
        found += translator.translate(context.constData(), i % 2 ? missing.constData() : "Source text", nullptr, -1).size();
    }
    const double lookups = clock.nsecsElapsed() / 1e6;
    // The size is divided as whole numbers, so it is rounded down to full MiB.
    out() << "PO file of " << entries << " entries (" << QFileInfo(poPath).size() / (1024 * 1024) << " MiB), median of " << runs
          << " runs\n";
    out() << "  parsed:          " << median(parse) << " ms (target < 300)"
          << (msgfmt.isEmpty() ? QStringLiteral(", msgfmt not installed") : QStringLiteral(", msgfmt %1 ms").arg(median(msgfmt))) << "\n";
    out() << "  1,000,000 translate() calls: " << lookups << " ms (target < 500)" << (found < 0 ? "" : "") << "\n";
    return 0;
}
