#include "launch/LogParser.h"

#include <optional>
#include <utility>

namespace {

const QLatin1StringView eventName("log4j:Event");
const QLatin1StringView messageName("log4j:Message");

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool isNamed(QStringView name, QLatin1StringView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Whether the text begins with an event's start tag name.
bool isPotentialLog4JStart(QStringView text)
{
    static constexpr QLatin1StringView start("<log4j:event");
    if (!text.startsWith(start, Qt::CaseInsensitive))
        return false;
    if (text.size() == start.size())
        return true;
    const QChar next = text[start.size()];
    return next.isSpace() || next == u'>' || next == u'/';
}

// The position of the first '<' that begins an event, or -1.
qsizetype findEventStart(QStringView text)
{
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        if (isPotentialLog4JStart(text.sliced(at)))
            return at;
    }
    return -1;
}

// The level word of a line that matches "^\[[^\]]+\] \[[^/]+/(?<level>[^\]]+)\]" ("[12:00:00] [main/INFO]: ..."),
// found without a regular expression: the console reads every line of a log through here.
std::optional<QStringView> patternLevel(QStringView line)
{
    if (!line.startsWith(u'['))
        return std::nullopt;
    const qsizetype time = line.indexOf(u']', 1);
    if (time < 2 || line.mid(time + 1, 2) != QLatin1StringView(" ["))
        return std::nullopt;
    const qsizetype slash = line.indexOf(u'/', time + 3);
    if (slash < time + 4)
        return std::nullopt;
    const qsizetype end = line.indexOf(u']', slash + 1);
    if (end < slash + 2)
        return std::nullopt;
    return line.sliced(slash + 1, end - slash - 1);
}

bool containsAny(const QString& line, std::initializer_list<QLatin1StringView> markers)
{
    for (const QLatin1StringView marker : markers) {
        if (line.contains(marker))
            return true;
    }
    return false;
}

}  // namespace

LogParser::LogParser()
{
    m_parser.setNamespaceProcessing(false);
}

void LogParser::appendLine(QStringView line)
{
    // A held event ends only with its end tag or the "/>" of its start tag; other lines need no new look.
    m_mayEndEvent = m_partialData.isEmpty() || line.contains(QLatin1StringView("/>")) ||
                    line.contains(QLatin1StringView("log4j:event"), Qt::CaseInsensitive);
    if (!m_partialData.isEmpty()) {
        m_buffer = std::exchange(m_partialData, QString());
        m_buffer += u'\n';
    }
    m_buffer += line;
}

QString LogParser::takeHeldText()
{
    m_partialData.clear();
    m_scan.valid = false;
    return std::exchange(m_buffer, QString());
}

std::optional<LogParser::ParsedItem> LogParser::takeHeldAsPlainText()
{
    return PlainText{takeHeldText()};
}

void LogParser::setError()
{
    m_error = Error{m_parser.errorString(), m_parser.error()};
}

std::optional<LogParser::ParsedItem> LogParser::parseNext()
{
    clearError();
    if (m_buffer.isEmpty())
        return std::nullopt;
    // Text without a '<' holds no event; most lines are such text, so they skip the XML reader.
    if (isBlank(m_buffer) || !m_buffer.contains(u'<'))
        return takeHeldAsPlainText();

    if (!m_mayEndEvent && m_buffer.size() <= heldTextLimit) {
        m_partialData = m_buffer;
        return Partial{m_buffer};
    }
    const Scan scan = scanFirstElement();
    if (scan == Scan::Complete) {
        std::optional<LogEntry> entry = parseLog4J();
        if (!entry)
            return std::nullopt;
        return std::move(*entry);
    }

    if (!isPotentialLog4JStart(m_buffer)) {
        const qsizetype start = findEventStart(m_buffer);
        if (start < 0)
            return takeHeldAsPlainText();
        QString before = m_buffer.first(start);
        m_buffer.remove(0, start);
        m_scan.valid = false;
        if (!isBlank(before))
            return PlainText{std::move(before)};
        // The event now begins the buffer; look at it again without what stood before it.
        return parseNext();
    }

    // An event that can never be completed, or one that would keep the stream's output for too long.
    if (scan == Scan::Other || m_buffer.size() > heldTextLimit)
        return takeHeldAsPlainText();
    m_partialData = m_buffer;
    return Partial{m_buffer};
}

QList<LogParser::ParsedItem> LogParser::parseAvailable()
{
    QList<ParsedItem> items;
    while (true) {
        std::optional<ParsedItem> item = parseNext();
        if (!item || std::holds_alternative<Partial>(*item))
            return items;
        items.append(std::move(*item));
    }
}

void LogParser::resetReader()
{
    // clear() also turns namespace processing back on, which rejects the undeclared "log4j:" prefix.
    m_parser.clear();
    m_parser.setNamespaceProcessing(false);
    m_scan = {};
}

LogParser::Scan LogParser::scanFirstElement()
{
    // A held event is read on from where the last look stopped, so that each character is read once
    // however many lines the event takes.
    if (!m_scan.valid || m_scan.fed > m_buffer.size()) {
        resetReader();
        m_scan.valid = true;
    }
    if (m_scan.fed < m_buffer.size()) {
        m_parser.addData(m_buffer.sliced(m_scan.fed));
        m_scan.fed = m_buffer.size();
    }
    const Scan scan = readFirstElement();
    // Anything but an incomplete event changes the buffer at its start, where the reader began.
    m_scan.valid = scan == Scan::Incomplete;
    return scan;
}

LogParser::Scan LogParser::readFirstElement()
{
    // The reader stops at the end of its data with an error that more data takes back.
    for (auto token = m_parser.readNext(); token != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument;
         token = m_parser.readNext()) {
        if (token == QXmlStreamReader::StartElement) {
            if (m_scan.depth == 0 && !isNamed(m_parser.qualifiedName(), eventName))
                return Scan::Other;
            ++m_scan.depth;
        } else if (token == QXmlStreamReader::EndElement && --m_scan.depth == 0) {
            return Scan::Complete;
        }
    }
    return m_parser.error() == QXmlStreamReader::PrematureEndOfDocumentError ? Scan::Incomplete : Scan::Other;
}

std::nullopt_t LogParser::failParse(const QString& message)
{
    if (!m_parser.hasError())
        m_parser.raiseError(message);
    setError();
    return std::nullopt;
}

std::optional<LogParser::LogEntry> LogParser::parseLog4J()
{
    resetReader();
    m_parser.addData(m_buffer);
    while (!m_parser.atEnd() && m_parser.readNext() != QXmlStreamReader::StartElement) {
    }
    if (m_parser.tokenType() != QXmlStreamReader::StartElement || !isNamed(m_parser.qualifiedName(), eventName))
        return failParse(QStringLiteral("log4j:Event expected"));

    LogEntry entry;
    if (!parseAttributes(entry)) {
        setError();
        return std::nullopt;
    }
    bool haveMessage = false;
    int depth = 1;
    while (depth > 0) {
        const auto token = m_parser.readNext();
        if (token == QXmlStreamReader::StartElement && isNamed(m_parser.qualifiedName(), messageName)) {
            std::optional<QString> message = readMessage();
            if (!message)
                return failParse(QStringLiteral("log4j:Message is not complete"));
            entry.message = std::move(*message);
            haveMessage = true;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) {
            return failParse(QStringLiteral("log4j:Event is not complete"));
        }
    }
    if (!haveMessage)
        return failParse(QStringLiteral("log4j:Event Missing required attribute: message"));

    m_buffer.remove(0, std::min(qsizetype(m_parser.characterOffset()), m_buffer.size()));
    clearError();
    return entry;
}

std::optional<QString> LogParser::readMessage()
{
    QString message;
    while (true) {
        const auto token = m_parser.readNext();
        if (token == QXmlStreamReader::Characters)
            message += m_parser.text();
        else if (token == QXmlStreamReader::EndElement && isNamed(m_parser.qualifiedName(), messageName))
            return message;
        else if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            return std::nullopt;
    }
}

bool LogParser::parseAttributes(LogEntry& entry)
{
    for (const QXmlStreamAttribute& attribute : m_parser.attributes()) {
        const QStringView name = attribute.qualifiedName();
        const QString value = attribute.value().trimmed().toString();
        if (name == QLatin1StringView("logger")) {
            entry.logger = value;
        } else if (name == QLatin1StringView("thread")) {
            entry.thread = value;
        } else if (name == QLatin1StringView("timestamp")) {
            if (value.isEmpty()) {
                m_parser.raiseError(QStringLiteral("log4j:Event Missing required attribute: timestamp"));
                return false;
            }
            // A time far outside the years of any clock is no time: it would only overflow the arithmetic on it.
            const qint64 milliseconds = value.toLongLong();
            // In UTC: a local time costs a time zone lookup per event; the console converts once per quarter hour.
            if (isSaneTimestamp(milliseconds))
                entry.timestamp = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
        } else if (name == QLatin1StringView("level")) {
            entry.levelText = value;
            entry.level = MessageLevel::fromName(value);
        }
    }
    if (entry.logger.isEmpty()) {
        m_parser.raiseError(QStringLiteral("log4j:Event Missing required attribute: logger"));
        return false;
    }
    return true;
}

MessageLevel LogParser::guessLevel(const QString& line, MessageLevel previous)
{
    if (const auto level = patternLevel(line))
        return MessageLevel::fromName(*level);
    using L = QLatin1StringView;
    // The bracketed markers need a bracket, which most continuation lines lack.
    if (line.contains(u'[')) {
        if (containsAny(line, {L("[INFO]"), L("[CONFIG]"), L("[FINE]"), L("[FINER]"), L("[FINEST]")}))
            return MessageLevel::Info;
        if (containsAny(line, {L("[SEVERE]"), L("[STDERR]")}))
            return MessageLevel::Error;
        if (line.contains(L("[WARNING]")))
            return MessageLevel::Warning;
        if (line.contains(L("[DEBUG]")))
            return MessageLevel::Debug;
    }
    if (containsAny(line, {L("Exception: "), L("Throwable: ")}))
        return MessageLevel::Error;
    if (line.startsWith(L("Caused by: ")) || line.startsWith(L("Exception in thread")))
        return MessageLevel::Error;
    if (line.contains(L("overwriting existing")))
        return MessageLevel::Fatal;
    if (line.startsWith(u'\t') || line.startsWith(u' '))
        return previous;
    return MessageLevel::Unknown;
}
