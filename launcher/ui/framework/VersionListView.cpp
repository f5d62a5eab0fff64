/*
 * Keeps its own count of the model's rows and chooses by it between painting the tree and painting
 * a message. The count is taken afresh when the model is set or reset and adjusted as rows come
 * and go. Each change of count, text or mode ends in updateEmptyViewPort(), which repaints only
 * while the count is 0.
 */
#include "ui/framework/VersionListView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

VersionListView::VersionListView(QWidget* parent) : QTreeView(parent)
{
    m_emptyString = tr("No versions are currently available.");
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void VersionListView::setModel(QAbstractItemModel* model)
{
    m_itemCount = model ? model->rowCount() : 0;
    updateEmptyViewPort();
    QTreeView::setModel(model);
}

void VersionListView::reset()
{
    m_itemCount = model() ? model()->rowCount() : 0;
    updateEmptyViewPort();
    QTreeView::reset();
}

void VersionListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // Both ends are included: 3 to 5 adds three rows. The parent is not looked at, so the count
    // relies on a flat model.
    m_itemCount += end - start + 1;
    updateEmptyViewPort();
    QTreeView::rowsInserted(parent, start, end);
}

void VersionListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The model still holds the rows now, so its rowCount() would be too high; the count is
    // lowered by hand instead.
    m_itemCount -= end - start + 1;
    updateEmptyViewPort();
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void VersionListView::setEmptyString(const QString& emptyString)
{
    m_emptyString = emptyString;
    updateEmptyViewPort();
}

void VersionListView::setEmptyErrorString(const QString& emptyErrorString)
{
    m_emptyErrorString = emptyErrorString;
    updateEmptyViewPort();
}

void VersionListView::setEmptyMode(EmptyMode mode)
{
    m_emptyMode = mode;
    updateEmptyViewPort();
}

QString VersionListView::currentEmptyString() const
{
    // Initial and EmptyString both give the ordinary text.
    return m_emptyMode == EmptyErrorString ? m_emptyErrorString : m_emptyString;
}

void VersionListView::updateEmptyViewPort()
{
    setAccessibleDescription(currentEmptyString());
    if (m_itemCount == 0)
        viewport()->update();
}

void VersionListView::paintEvent(QPaintEvent* event)
{
    if (m_itemCount != 0) {
        QTreeView::paintEvent(event);
        return;
    }
    paintInfoLabel(event);
}

// An inverted box, the palette's text colour with the background colour as ink, centred and wrapped.
void VersionListView::paintInfoLabel(QPaintEvent* event) const
{
    const QString text = currentEmptyString();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("sans"), 20);
    font.setWeight(QFont::Bold);
    painter.setFont(font);

    QRect area = viewport()->geometry();
    // geometry() is in the tree's coordinates, where a header pushes the viewport down; the
    // painter starts at the viewport's own top.
    area.moveTop(0);
    const QRect layout = area.adjusted(10, 10, -10, -10);
    constexpr int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    // The rectangle comes back only as large as the wrapped text needs, so it can then be centred.
    // An area 400 wide wraps the text at 380.
    QRect textRect = painter.fontMetrics().boundingRect(layout, flags, text);
    textRect.moveCenter(area.center());
    const QRect box = textRect.adjusted(-10, -10, 10, 10);
    // Nothing is drawn when the region to repaint misses the box.
    if (!event->rect().intersects(box))
        return;

    const QPalette palette = QApplication::palette();
    QColor ink = palette.color(QPalette::Base);
    ink.setAlpha(190);
    painter.setBrush(QBrush(palette.color(QPalette::WindowText)));
    // The pen draws both the outline and the text.
    painter.setPen(ink);
    painter.drawRoundedRect(box, 5, 5, Qt::AbsoluteSize);
    painter.drawText(textRect, flags, text);
}
