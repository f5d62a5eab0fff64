#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSize>

// One decoration of a list cell: an icon and the size it is painted at. A cell's decoration value is a
// list of them, painted side by side from the left.
struct DecorationIcon {
    QIcon icon;
    QSize size;
};

Q_DECLARE_METATYPE(DecorationIcon)
Q_DECLARE_METATYPE(QList<DecorationIcon>)
