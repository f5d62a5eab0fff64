/*
 * Holds the console's lines in a ring buffer that grows up to a line limit and is also bounded by
 * a total number of characters. Every line enters through store, which cuts it if too long, then
 * makes room by dropping the oldest rows or ends the log with the overflow message. Rows are
 * counted from the oldest line, and m_firstLine maps them to buffer slots. m_characters has to
 * stay the sum of the stored lines' lengths, because both the limit check and the dropping rely on
 * it.
 */
#include "launch/LogModel.h"

#include <algorithm>

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_numLines;
}

// With 5 slots and the oldest line in slot 3, row 4 is in slot (3 + 4) % 5 = 2. The buffer must
// not be empty.
const LogModel::Entry& LogModel::entryAt(int row) const
{
    return m_content.at((m_firstLine + row) % m_content.size());
}

// The buffer grows with the lines up to the capacity; most logs never come near it.
void LogModel::makeRoomForOneMore()
{
    if (m_numLines < m_content.size() || m_content.size() >= m_maxLines)
        return;
    // A new slot at the end follows the newest line only if the oldest is in slot 0. Slots C, A, B
    // with the oldest at 1 first become A, B, C.
    if (m_firstLine != 0) {
        std::rotate(m_content.begin(), m_content.begin() + m_firstLine, m_content.end());
        m_firstLine = 0;
    }
    m_content.append(Entry{});
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_numLines)
        return QVariant();
    const Entry& entry = entryAt(row);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry.line;
    if (role == LevelRole)
        return int(MessageLevel::Enum(entry.level));
    return QVariant();
}

void LogModel::append(MessageLevel level, QString line)
{
    if (m_suspended)
        return;
    store(level, std::move(line));
}

void LogModel::appendEvenIfSuspended(MessageLevel level, QString line)
{
    store(level, std::move(line));
}

void LogModel::store(MessageLevel level, QString line)
{
    if (m_characterOverflow)
        return;
    if (line.size() > maxLineLength) {
        const qsizetype length = line.size();
        line.truncate(maxLineLength);
        line += tr("... (cut at %1 of %2 characters)").arg(maxLineLength).arg(length);
        // truncate keeps the memory of the full line; this gives it back.
        line.squeeze();
    }
    // With a limit of 3 and stopping on, two lines are stored, the third is replaced by the
    // message, and later ones are discarded.
    if (m_numLines == m_maxLines) {
        if (m_stopOnOverflow)
            return;
        dropOldest(1);
    } else if (m_numLines == m_maxLines - 1 && m_stopOnOverflow) {
        // The last free row always receives the overflow message.
        level = MessageLevel::Fatal;
        line = m_overflowMessage;
    }
    if (!fitsCharacters(line.size())) {
        if (m_stopOnOverflow) {
            // The overflow message is the last line, also when it does not fit itself.
            level = MessageLevel::Fatal;
            line = m_overflowMessage;
            m_characterOverflow = true;
        } else {
            // Held lengths 4, 6 and 5 with room for 15: a new line of 7 needs 22, then 18, then
            // 12, so two rows go.
            int dropped = 0;
            for (qsizetype freed = 0; dropped < m_numLines && !fitsCharacters(line.size() - freed); ++dropped)
                freed += entryAt(dropped).line.size();
            dropOldest(dropped);
        }
    }
    // Has to come first, since it can change both the slot count and m_firstLine, from which the
    // position follows.
    makeRoomForOneMore();
    const int position = (m_numLines + m_firstLine) % m_content.size();
    beginInsertRows(QModelIndex(), m_numLines, m_numLines);
    m_numLines++;
    // Counted before the line is moved away below.
    m_characters += line.size();
    m_content[position] = Entry{level, std::move(line)};
    endInsertRows();
}

bool LogModel::fitsCharacters(qsizetype length) const
{
    return m_characters + length <= characterCapacity(m_maxLines);
}

void LogModel::dropOldest(int count)
{
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), 0, count - 1);
    for (int i = 0; i < count; ++i) {
        Entry& entry = m_content[m_firstLine];
        m_characters -= entry.line.size();
        // The slot stays for reuse; only its text is freed.
        entry.line = QString();
        m_firstLine = (m_firstLine + 1) % m_content.size();
    }
    m_numLines -= count;
    endRemoveRows();
}

void LogModel::clear()
{
    beginResetModel();
    for (Entry& entry : m_content)
        entry.line = QString();
    m_firstLine = 0;
    m_numLines = 0;
    m_characters = 0;
    m_characterOverflow = false;
    endResetModel();
}

QString LogModel::toPlainText() const
{
    QString out;
    out.reserve(qsizetype(m_numLines) * 80);
    for (int row = 0; row < m_numLines; ++row) {
        out += entryAt(row).line;
        out += QLatin1Char('\n');
    }
    return out;
}

int LogModel::getMaxLines() const
{
    return m_maxLines;
}

void LogModel::setMaxLines(int maxLines)
{
    // A model without room could not place even its overflow line; one too large would not fit in memory.
    maxLines = std::clamp(maxLines, 1, maxCapacity);
    if (maxLines == m_maxLines)
        return;
    if (m_numLines > maxLines)
        dropOldest(m_numLines - maxLines);
    // The newest lines that fit in the characters of the new capacity.
    int dropped = 0;
    // Ends at the latest when no line is left, as held is then 0.
    for (qsizetype held = m_characters; held > characterCapacity(maxLines); ++dropped)
        held -= entryAt(dropped).line.size();
    dropOldest(dropped);
    // A larger capacity is grown into as lines arrive; a smaller one keeps only the rows left.
    if (m_content.size() > maxLines) {
        QList<Entry> content;
        content.reserve(m_numLines);
        for (int row = 0; row < m_numLines; ++row)
            content.append(entryAt(row));
        m_content = std::move(content);
        m_firstLine = 0;
    }
    m_maxLines = maxLines;
}

void LogModel::setStopOnOverflow(bool stop)
{
    m_stopOnOverflow = stop;
}

void LogModel::setOverflowMessage(const QString& overflowMessage)
{
    m_overflowMessage = overflowMessage;
}

bool LogModel::isOverFlow() const
{
    return (m_numLines >= m_maxLines && m_stopOnOverflow) || m_characterOverflow;
}

MessageLevel LogModel::previousLevel() const
{
    if (m_numLines == 0)
        return MessageLevel::Unknown;
    return entryAt(m_numLines - 1).level;
}

void LogModel::suspend(bool suspend)
{
    // Lines that append gets meanwhile are lost, not kept for later.
    m_suspended = suspend;
}

bool LogModel::suspended() const
{
    return m_suspended;
}

void LogModel::setLineWrap(bool wrap)
{
    // Only stored: no signal tells a view of the change.
    m_lineWrap = wrap;
}

bool LogModel::wrapLines() const
{
    return m_lineWrap;
}

void LogModel::setColorLines(bool color)
{
    m_colorLines = color;
}

bool LogModel::colorLines() const
{
    return m_colorLines;
}
