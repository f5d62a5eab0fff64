#include "ui/framework/LogView.h"

#include <QAbstractItemModel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// Formats kept before the cache starts anew; a log has a handful.
constexpr std::size_t MaxCachedFormats = 64;

}  // namespace

struct LogView::CachedFormat {
    QVariant font;
    QVariant foreground;
    QVariant background;
    QTextCharFormat format;
};

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_defaultFormat = std::make_unique<QTextCharFormat>(currentCharFormat());
    document()->setUndoRedoEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LogView::scrolled);
    // The end moves when lines arrive, the window narrows or wrapping changes; a following view goes with it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_followBottom)
            followLater();
    });
}

LogView::~LogView() = default;

auto LogView::selfChange()
{
    ++m_selfChanges;
    return qScopeGuard([this] { --m_selfChanges; });
}

void LogView::setModel(QAbstractItemModel* model)
{
    if (m_model) {
        disconnect(m_model, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        disconnect(m_model, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        disconnect(m_model, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
        connect(m_model, &QObject::destroyed, this, &LogView::modelDestroyed);
    }
    // A view given a model shows its newest lines, as a console opened on a running launch should.
    m_followBottom = true;
    repopulate();
}

QAbstractItemModel* LogView::model() const
{
    return m_model;
}

void LogView::setWordWrap(bool wrapping)
{
    if (wrapping) {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void LogView::setColorLines(bool colorLines)
{
    if (m_colorLines == colorLines)
        return;
    m_colorLines = colorLines;
    repopulate();
}

void LogView::findNext(const QString& what, bool reverse)
{
    if (what.isEmpty())
        return;
    renderPendingRows();
    const QTextDocument::FindFlags flags = reverse ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (find(what, flags))
        return;

    QTextCursor from = textCursor();
    const QTextCursor::MoveOperation wrapTo = reverse ? QTextCursor::End : QTextCursor::Start;
    const bool alreadyThere = reverse ? from.atEnd() : from.atStart();
    if (alreadyThere)
        return;
    from.movePosition(wrapTo);
    const QTextCursor match = document()->find(what, from, flags);
    if (!match.isNull())
        setTextCursor(match);
}

void LogView::scrollToBottom()
{
    m_followBottom = true;
    m_scrollPending = false;
    followNow();
}

void LogView::scrolled(int value)
{
    if (m_selfChanges > 0)
        return;
    // Within one step of the end still counts as there.
    m_followBottom = verticalScrollBar()->maximum() - value <= 1;
}

void LogView::followLater()
{
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QMetaObject::invokeMethod(this, &LogView::followNow, Qt::QueuedConnection);
}

void LogView::followNow()
{
    m_scrollPending = false;
    if (!m_followBottom)
        return;
    const auto done = selfChange();
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->maximum());
}

void LogView::repopulate()
{
    const auto done = selfChange();
    // A reader scrolled up keeps the place when the same rows are drawn again, in other colours.
    const int readAt = verticalScrollBar()->value();
    m_formats.clear();
    document()->clear();
    m_renderedRows = 0;
    m_pendingRows = 0;
    m_droppedBlocks = 0;
    if (!m_model || m_model->rowCount() == 0)
        return;
    m_renderedRows = m_model->rowCount();
    renderRows(QModelIndex(), 0, m_renderedRows - 1);
    if (!m_followBottom)
        verticalScrollBar()->setValue(readAt);
}

int LogView::formatOf(const QModelIndex& index)
{
    const QVariant font = index.data(Qt::FontRole);
    const QVariant foreground = m_colorLines ? index.data(Qt::ForegroundRole) : QVariant();
    const QVariant background = m_colorLines ? index.data(Qt::BackgroundRole) : QVariant();
    for (std::size_t cached = 0; cached < m_formats.size(); ++cached) {
        const CachedFormat& entry = m_formats[cached];
        if (entry.font == font && entry.foreground == foreground && entry.background == background)
            return int(cached);
    }
    QTextCharFormat format(*m_defaultFormat);
    if (font.isValid())
        format.setFont(font.value<QFont>(), QTextCharFormat::FontPropertiesAll);
    if (foreground.isValid())
        format.setProperty(QTextFormat::ForegroundBrush, QBrush(foreground.value<QColor>()));
    if (background.isValid())
        format.setProperty(QTextFormat::BackgroundBrush, QBrush(background.value<QColor>()));
    m_formats.push_back({font, foreground, background, format});
    return int(m_formats.size() - 1);
}

void LogView::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (!m_model || last < first)
        return;
    // A log appends its lines one at a time; the lines that arrive at its end within one turn of the
    // event loop are rendered together, so the document changes once per turn and not once per line.
    if (!parent.isValid() && first == m_renderedRows + m_pendingRows) {
        m_pendingRows += last - first + 1;
        scheduleRender();
        return;
    }
    renderPendingRows();
    renderRows(parent, first, last);
    if (!parent.isValid())
        m_renderedRows += last - first + 1;
}

void LogView::scheduleRender()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QMetaObject::invokeMethod(this, &LogView::renderPendingRows, Qt::QueuedConnection);
}

void LogView::renderPendingRows()
{
    m_renderPending = false;
    if (m_droppedBlocks > 0) {
        removeBlocks(0, m_droppedBlocks - 1);
        m_droppedBlocks = 0;
    }
    if (!m_model || m_pendingRows == 0)
        return;
    const int first = m_renderedRows;
    m_renderedRows += m_pendingRows;
    m_pendingRows = 0;
    renderRows(QModelIndex(), first, m_renderedRows - 1);
}

void LogView::renderRows(const QModelIndex& parent, int first, int last)
{
    const auto done = selfChange();
    if (m_formats.size() > MaxCachedFormats)
        m_formats.clear();
    // One edit block: the document reports one change for the whole batch. Lines of the same format go
    // in together, each ended by a line feed, which the cursor makes the end of its block.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    QString lines;
    int linesFormat = -1;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const int format = formatOf(index);
        if (format != linesFormat && !lines.isEmpty()) {
            cursor.insertText(lines, m_formats[linesFormat].format);
            lines.clear();
        }
        linesFormat = format;
        lines += index.data(Qt::DisplayRole).toString();
        lines += QLatin1Char('\n');
    }
    if (!lines.isEmpty())
        cursor.insertText(lines, m_formats[linesFormat].format);
    cursor.endEditBlock();
    if (m_followBottom)
        followLater();
}

// Every shown row is one block, so the rows a capped model drops are the leading blocks; without this
// the text of every line ever shown would stay in the document. Leading blocks go together with the next
// batch, as removing one from the front moves the whole text behind it. Dropped rows not rendered yet
// are simply not rendered.
void LogView::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || last < first)
        return;
    const int shownLast = std::min(last, m_renderedRows - 1);
    const int shownRemoved = std::max(0, shownLast - first + 1);
    m_pendingRows = std::max(0, m_pendingRows - (last - first + 1 - shownRemoved));
    if (shownRemoved == 0)
        return;
    m_renderedRows -= shownRemoved;
    if (first == 0) {
        m_droppedBlocks += shownRemoved;
        scheduleRender();
        return;
    }
    removeBlocks(first + m_droppedBlocks, shownLast + m_droppedBlocks);
}

void LogView::removeBlocks(int first, int last)
{
    const auto done = selfChange();
    QTextCursor cursor(document()->findBlockByNumber(first));
    const QTextBlock afterLast = document()->findBlockByNumber(last + 1);
    cursor.beginEditBlock();
    if (afterLast.isValid())
        cursor.setPosition(afterLast.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

void LogView::modelDestroyed(QObject* model)
{
    if (model == m_model)
        setModel(nullptr);
}
