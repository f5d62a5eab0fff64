#pragma once

#include <QTextEdit>

// The rename editor of an instance tile: Return or Enter ends the edit instead of breaking the line,
// and Tab does nothing.
class NoReturnTextEdit : public QTextEdit {
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

    bool event(QEvent* event) override;

Q_SIGNALS:
    void editingDone();
};
