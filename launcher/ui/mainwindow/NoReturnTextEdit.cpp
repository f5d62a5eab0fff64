/*
 * Filters key events before QTextEdit sees them: Tab is swallowed on press and release, Return and
 * Enter on press only, where they emit editingDone.
 */
#include "ui/mainwindow/NoReturnTextEdit.h"

#include <QKeyEvent>

bool NoReturnTextEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab)
            return true;
        if (event->type() == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit editingDone();
            return true;
        }
    }
    return QTextEdit::event(event);
}
