#include "ui/framework/LogView.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextDocumentFragment>

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_defaultFormat = std::make_unique<QTextCharFormat>(currentCharFormat());
    document()->setUndoRedoEnabled(false);
}

LogView::~LogView() = default;

void LogView::setModel(QAbstractItemModel* model)
{
    if (m_model) {
        disconnect(m_model, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        disconnect(m_model, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        disconnect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &LogView::rowsAboutToBeInserted);
        disconnect(m_model, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &LogView::rowsAboutToBeInserted);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
        connect(m_model, &QObject::destroyed, this, &LogView::modelDestroyed);
    }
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
    m_scrollPending = false;
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->maximum());
}

void LogView::repopulate()
{
    document()->clear();
    if (m_model)
        rowsInserted(QModelIndex(), 0, m_model->rowCount() - 1);
}

QTextCharFormat LogView::formatOf(const QModelIndex& index) const
{
    QTextCharFormat format(*m_defaultFormat);
    const QVariant font = index.data(Qt::FontRole);
    if (font.isValid())
        format.setFont(font.value<QFont>(), QTextCharFormat::FontPropertiesAll);
    if (!m_colorLines)
        return format;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.isValid())
        format.setProperty(QTextFormat::ForegroundBrush, QBrush(foreground.value<QColor>()));
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        format.setProperty(QTextFormat::BackgroundBrush, QBrush(background.value<QColor>()));
    return format;
}

void LogView::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (!m_model || last < first)
        return;
    // The rows are laid out apart from the view, so its document changes once for the whole batch.
    QTextDocument batch;
    QTextCursor cursor(&batch);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        cursor.insertText(index.data(Qt::DisplayRole).toString(), formatOf(index));
        cursor.insertBlock();
    }
    cursor.endEditBlock();

    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    end.insertFragment(QTextDocumentFragment(&batch));

    if (m_followBottom && !m_scrollPending) {
        m_scrollPending = true;
        QMetaObject::invokeMethod(this, &LogView::scrollToBottom, Qt::QueuedConnection);
    }
}

void LogView::rowsAboutToBeInserted(const QModelIndex&, int, int)
{
    const QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    const int maximum = bar->maximum();
    m_followBottom = m_followBottom ? maximum - value <= 1 : value == maximum;
}

// Every row is one block, so the rows a capped model drops are the leading blocks; without this the
// text of every line ever shown would stay in the document.
void LogView::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || last < first)
        return;
    const QTextBlock firstBlock = document()->findBlockByNumber(first);
    if (!firstBlock.isValid())
        return;
    QTextCursor cursor(firstBlock);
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
