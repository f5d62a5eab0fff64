#pragma once

#include <QIcon>
#include <QSize>
#include <QWidget>

// An icon painted into the largest centred square of the widget.
class IconLabel : public QWidget {
    Q_OBJECT

public:
    IconLabel(QWidget* parent, QIcon icon, QSize size);

    QSize sizeHint() const override;
    void setIcon(QIcon icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QSize m_size;
};
