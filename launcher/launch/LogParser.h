#pragma once

#include "utils/MessageLevel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>
#include <variant>

// Reads one output stream of the game, a line at a time: log events in log4j's XML layout, often spread
// over several lines, become entries; other text comes back as plain text; an event that is not complete
// yet is held until later lines complete it. Held text that can never become an event (not well-formed
// XML, or grown past heldTextLimit) comes back as plain text, so a stream is never held back for good.
class LogParser {
public:
    struct LogEntry {
        QString logger;
        // Info when the event names no level.
        MessageLevel level = MessageLevel::Info;
        // The level as the event wrote it.
        QString levelText;
        // Invalid when the event has no timestamp, or one that is not sane.
        QDateTime timestamp;
        QString thread;
        QString message;
    };
    struct PlainText {
        QString message;
    };
    // An event still waiting for its end.
    struct Partial {
        QString data;
    };
    using ParsedItem = std::variant<LogEntry, PlainText, Partial>;

    struct Error {
        QString errMessage;
        QXmlStreamReader::Error error;
    };

    static constexpr qsizetype heldTextLimit = 64 * 1024;
    // Milliseconds since 1970 within the years 1 to 9999 (either side): no clock gives another time.
    static constexpr qint64 maxTimestampMs = 253402300799999;
    static constexpr bool isSaneTimestamp(qint64 milliseconds) { return milliseconds >= -maxTimestampMs && milliseconds <= maxTimestampMs; }

    LogParser();

    // A line without its line break.
    void appendLine(QStringView line);
    // The next item; nothing when the buffer is empty or on an error.
    std::optional<ParsedItem> parseNext();
    // Every complete item now available, in order, up to an error if one occurs (see getError); a partial
    // event is not returned.
    QList<ParsedItem> parseAvailable();

    std::optional<Error> getError() const { return m_error; }
    void clearError() { m_error.reset(); }
    // The reader's current error as the last error.
    void setError();
    // The text held for an event, which the parser forgets; after an error it is the offending event.
    QString takeHeldText();

    // A level for a plain line from the markers Java programs and the game print; previous for a
    // continuation line.
    static MessageLevel guessLevel(const QString& line, MessageLevel previous);

private:
    enum class Scan { Complete, Incomplete, Other };

    // The reader without data, and no look at the buffer kept.
    void resetReader();
    // Whether the buffer holds a whole event as its first element.
    Scan scanFirstElement();
    // The look of scanFirstElement over the data the reader has.
    Scan readFirstElement();
    std::optional<ParsedItem> takeHeldAsPlainText();
    std::optional<LogEntry> parseLog4J();
    bool parseAttributes(LogEntry& entry);
    // Reads the message element's character data up to its end.
    std::optional<QString> readMessage();
    // Fails the event parse with the reader's error, or with the message when the reader has none.
    std::nullopt_t failParse(const QString& message);

    QString m_buffer;
    QString m_partialData;
    QXmlStreamReader m_parser;
    std::optional<Error> m_error;
    // Whether the latest line could complete the event held so far.
    bool m_mayEndEvent = true;
    // How far the reader has looked at the buffer for its first element: valid only while that element is
    // incomplete and the buffer has only grown at its end since.
    struct ScanState {
        bool valid = false;
        // Characters of the buffer given to the reader.
        qsizetype fed = 0;
        // Open elements.
        int depth = 0;
    };
    ScanState m_scan;
};
