#include "ui/framework/ActionButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QStyle>

ActionButton::ActionButton(QAction* action, QWidget* parent, bool useDefaultAction)
    : QToolButton(parent), m_action(action), m_useDefaultAction(useDefaultAction)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setProperty("_kde_toolButton_alignment", int(Qt::AlignLeft));
    if (m_useDefaultAction)
        setDefaultAction(action);
    else
        connect(this, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &ActionButton::actionChanged);
    actionChanged();
}

void ActionButton::actionChanged()
{
    setEnabled(m_action->isEnabled());
    QMenu* menu = m_action->menu<QMenu*>();
    if (menu && popupMode() != QToolButton::MenuButtonPopup) {
        setPopupMode(QToolButton::MenuButtonPopup);
        // Style sheets keep room for the menu part by this property, which they read only when polishing:
        // a menu given after the button was polished would otherwise cover the end of its text.
        style()->unpolish(this);
        style()->polish(this);
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(this, &changed);
    }
    if (!m_useDefaultAction) {
        setMenu(menu);
        setCheckable(m_action->isCheckable());
        setChecked(m_action->isChecked());
        setText(m_action->text());
        setIcon(m_action->icon());
        setToolTip(m_action->toolTip());
        setHidden(!m_action->isVisible());
    }
    setFocusPolicy(Qt::NoFocus);
}
