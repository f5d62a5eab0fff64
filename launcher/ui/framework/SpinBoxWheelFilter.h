#pragma once

#include <QObject>

class QWidget;

// Spin boxes on a page that scrolls take the mouse wheel only while they have the focus: a player who
// scrolls the page past a memory box changes nothing, and one who clicked into the box still can.
class SpinBoxWheelFilter : public QObject {
    Q_OBJECT

public:
    // For every spin box under root, now; they take the focus by click and Tab, no longer by the wheel.
    static void install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
