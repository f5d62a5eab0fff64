#include "launch/LogModel.h"

#include <algorithm>

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_numLines;
}

const LogModel::Entry& LogModel::entryAt(int row) const
{
    return m_content.at((m_firstLine + row) % m_content.size());
}

// The buffer grows with the lines up to the capacity; most logs never come near it.
void LogModel::makeRoomForOneMore()
{
    if (m_numLines < m_content.size() || m_content.size() >= m_maxLines)
        return;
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
    makeRoomForOneMore();
    const int position = (m_numLines + m_firstLine) % m_content.size();
    if (m_numLines == m_maxLines) {
        if (m_stopOnOverflow)
            return;
        beginRemoveRows(QModelIndex(), 0, 0);
        m_firstLine = (m_firstLine + 1) % m_content.size();
        m_numLines--;
        endRemoveRows();
    } else if (m_numLines == m_maxLines - 1 && m_stopOnOverflow) {
        // The last free row always receives the overflow message.
        level = MessageLevel::Fatal;
        line = m_overflowMessage;
    }
    beginInsertRows(QModelIndex(), m_numLines, m_numLines);
    m_numLines++;
    m_content[position] = Entry{level, std::move(line)};
    endInsertRows();
}

void LogModel::clear()
{
    beginResetModel();
    m_firstLine = 0;
    m_numLines = 0;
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
    const int kept = std::min(m_numLines, maxLines);
    if (m_numLines > maxLines) {
        const int dropped = m_numLines - maxLines;
        beginRemoveRows(QModelIndex(), 0, dropped - 1);
        m_firstLine = (m_firstLine + dropped) % m_content.size();
        m_numLines = maxLines;
        endRemoveRows();
    }
    // A larger capacity is grown into as lines arrive; a smaller one keeps only the rows left.
    if (m_content.size() > maxLines) {
        QList<Entry> content;
        content.reserve(kept);
        for (int row = 0; row < kept; ++row)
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
    return m_numLines >= m_maxLines && m_stopOnOverflow;
}

MessageLevel LogModel::previousLevel() const
{
    if (m_numLines == 0)
        return MessageLevel::Unknown;
    return entryAt(m_numLines - 1).level;
}

void LogModel::suspend(bool suspend)
{
    m_suspended = suspend;
}

bool LogModel::suspended() const
{
    return m_suspended;
}

void LogModel::setLineWrap(bool wrap)
{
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
