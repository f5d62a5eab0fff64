#pragma once

#include <QObject>

// Swallows every tool-tip event; used where tool tips misbehave (the gamescope compositor).
class ToolTipFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
