/*
 * Turns the bytes of an open log file into lines with levels in a model. read picks the way by the
 * path's ending, and both ways feed readLine, which trims the line, finds its level and appends
 * it. m_previousLevel links each line to the one before, so lines must arrive in file order.
 */
#include "ui/instancepages/LogFileReader.h"

#include "launch/LogModel.h"
#include "launch/LogParser.h"
#include "utils/GZip.h"

#include <QFile>

std::expected<void, QString> LogFileReader::read(QFile& file, const QString& path)
{
    // A second file read with the same reader must not start with the last level of the first.
    m_previousLevel = MessageLevel::Unknown;
    if (path.endsWith(QLatin1String(".gz")))
        return readGzip(file, path);
    readPlain(file);
    return {};
}

QString LogFileReader::tooBigText(const QString& path)
{
    return QObject::tr("The file (%1) is too big. You may want to open it in a viewer optimized for large files.").arg(path);
}

std::expected<void, QString> LogFileReader::readGzip(QFile& file, const QString& path)
{
    QByteArray pending;
    qint64 inflated = 0;
    bool tooBig = false;
    const QString error = GZip::readGzFileByBlocks(&file, [&](const QByteArray& block) {
        inflated += block.size();
        // Tested before the block is stored; a total of exactly 512 MiB still passes.
        if (inflated > maxInflatedSize) {
            tooBig = true;
            return false;
        }
        // Only the new block can hold the next line end.
        qsizetype from = pending.size();
        pending += block;
        qsizetype start = 0;
        // With "ab" pending and a block "c\nd", from is 2 and the line end is found at 3: "abc" is
        // read and "d" waits for the next block.
        for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = start = end + 1) {
            readLine(QByteArrayView(pending).sliced(start, end - start));
            if (m_model.isOverFlow()) {
                // Emptied so that the readLine after the last block adds nothing to the full
                // model.
                pending.clear();
                return false;
            }
        }
        pending.remove(0, start);
        return true;
    });
    if (tooBig || !error.isEmpty()) {
        m_model.clear();
        if (tooBig)
            return std::unexpected(tooBigText(path));
        return std::unexpected(QObject::tr("The file (%1) encountered an error when reading: %2.").arg(path, error));
    }
    // The last line may have no line end, and so is still pending.
    readLine(pending);
    return {};
}

void LogFileReader::readPlain(QFile& file)
{
    while (!file.atEnd() && !m_model.isOverFlow())
        readLine(file.readLine());
}

void LogFileReader::readLine(QByteArrayView line)
{
    // The order matters: in "a\r\n" the carriage return is last only once the newline is gone.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return;
    const QString text = QString::fromUtf8(line);
    MessageLevel level;
    if (m_levels == Levels::Game) {
        level = LogParser::guessLevel(text, m_previousLevel);
    } else {
        // The launcher's lines keep their time and level word on screen.
        QString copy = text;
        level = MessageLevel::takeFromLauncherLine(copy);
    }
    m_previousLevel = level;
    m_model.append(level, text);
}
