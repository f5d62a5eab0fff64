/*
 * Matches key presses one at a time against a fixed sequence and emits triggered() when the last
 * key arrives in order.
 */
#include "ui/mainwindow/KonamiCode.h"

#include <QKeyEvent>

#include <array>

namespace {

constexpr std::array<int, 10> konamiCode{Qt::Key_Up,    Qt::Key_Up,   Qt::Key_Down,  Qt::Key_Down, Qt::Key_Left,
                                         Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_B,    Qt::Key_A};

}  // namespace

KonamiCode::KonamiCode(QObject* parent) : QObject(parent) {}

void KonamiCode::input(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A wrong key is not tried again as the start of a new sequence.
    if (key != konamiCode.at(size_t(m_progress))) {
        m_progress = 0;
        return;
    }
    // m_progress is the index of the key expected next: at 9 the final A completes the sequence,
    // and the count restarts before the signal.
    if (m_progress == int(konamiCode.size()) - 1) {
        m_progress = 0;
        emit triggered();
        return;
    }
    m_progress++;
}
