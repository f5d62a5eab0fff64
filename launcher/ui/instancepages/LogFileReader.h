#pragma once

#include "utils/MessageLevel.h"

#include <QByteArrayView>
#include <QString>

#include <expected>

class LogModel;
class QFile;

// Reads a log file into a console model, line by line: a file whose path ends with ".gz" is inflated on the
// way. Line ends go, blank lines are skipped, and each line's level is worked out from its text. Reading stops
// when the model is full and set to stop.
class LogFileReader {
public:
    // How the levels are read: the game's log patterns (continuation lines keep the level before), or the level
    // word of the launcher's own log lines.
    enum class Levels { Game, Launcher };

    // Larger files on disk belong in a viewer made for them.
    static constexpr qint64 maxFileSize = 0xC00000;
    // A compressed file is refused once it inflates past this, so a small file cannot fill the memory.
    static constexpr qint64 maxInflatedSize = qint64(512) * 1024 * 1024;

    LogFileReader(LogModel& model, Levels levels) : m_model(model), m_levels(levels) {}

    // The text to show in place of the log when the file cannot be read to its end; the model then holds
    // nothing. The file is open; path is how messages name it.
    std::expected<void, QString> read(QFile& file, const QString& path);

    static QString tooBigText(const QString& path);

private:
    std::expected<void, QString> readGzip(QFile& file, const QString& path);
    void readPlain(QFile& file);
    void readLine(QByteArrayView line);

    LogModel& m_model;
    Levels m_levels;
    MessageLevel m_previousLevel = MessageLevel::Unknown;
};
