#pragma once

#include <QToolButton>

class QAction;

// A tool button standing for one action: it follows the action's state and triggers it when clicked.
class ActionButton : public QToolButton {
    Q_OBJECT

public:
    // With useDefaultAction the button leaves following the action to QToolButton::setDefaultAction.
    ActionButton(QAction* action, QWidget* parent = nullptr, bool useDefaultAction = false);

public Q_SLOTS:
    void actionChanged();

private:
    QAction* m_action = nullptr;
    bool m_useDefaultAction = false;
};
