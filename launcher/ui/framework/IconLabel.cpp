/*
 * Offers the size it was given as its hint and paints its icon into a square fitted to the
 * contents area, so the picture follows the widget's real size.
 */
#include "ui/framework/IconLabel.h"

#include <QPainter>

IconLabel::IconLabel(QWidget* parent, QIcon icon, QSize size) : QWidget(parent), m_icon(std::move(icon)), m_size(size)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize IconLabel::sizeHint() const
{
    return m_size;
}

void IconLabel::setIcon(QIcon icon)
{
    m_icon = std::move(icon);
    update();
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect square = contentsRect();
    // The shift comes first because it reads the width that the next line changes: an area of 100
    // by 60 moves right by 20 and then becomes 60 wide.
    if (square.width() > square.height()) {
        square.translate((square.width() - square.height()) / 2, 0);
        square.setWidth(square.height());
    } else if (square.height() > square.width()) {
        square.translate(0, (square.height() - square.width()) / 2);
        square.setHeight(square.width());
    }
    m_icon.paint(&painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}
