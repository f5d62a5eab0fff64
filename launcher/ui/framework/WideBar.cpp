/*
 * Builds a toolbar whose entries can be addressed by the caller's own actions. QToolBar only knows
 * the bar actions that wrap each button, so m_entries pairs every recorded bar action with the
 * action it stands for. An insertion looks up its anchor there, adds to the toolbar, then adds to
 * the list at the same place, which keeps both in the same order. The context menu is built from
 * that list.
 */
#include "ui/framework/WideBar.h"

#include "ui/framework/ActionButton.h"

#include <QMenu>

WideBar::WideBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setFloatable(false);
    setMovable(false);
}

WideBar::WideBar(QWidget* parent) : QToolBar(parent)
{
    setFloatable(false);
    setMovable(false);
}

QWidget* WideBar::makeButton(QAction* action)
{
    // m_useDefaultAction is passed on as the button is made, so the property should be set before
    // entries are added.
    return new ActionButton(action, this, m_useDefaultAction);
}

// The bar shows the widget of every visible bar action when it lays itself out, so the bar action has to
// follow the action's visibility for the button to stay hidden.
QAction* WideBar::followVisibility(QAction* barAction, QAction* action)
{
    barAction->setVisible(action->isVisible());
    // Using barAction as the context ends the connection when either action is destroyed, and lets
    // removeAction cut it by receiver.
    connect(action, &QAction::changed, barAction, [barAction, action] { barAction->setVisible(action->isVisible()); });
    return barAction;
}

// Entries without a bound action (plain separators, spacers) are never anchors.
QList<WideBar::BarEntry>::iterator WideBar::getMatching(QAction* action)
{
    // A null would otherwise match the first plain separator or spacer, whose boundAction is null.
    if (!action)
        return m_entries.end();
    return std::find_if(m_entries.begin(), m_entries.end(), [action](const BarEntry& entry) { return entry.boundAction == action; });
}

void WideBar::addAction(QAction* action)
{
    m_entries.append({BarEntry::Type::Action, followVisibility(QToolBar::addWidget(makeButton(action)), action), action});
}

void WideBar::addSeparator()
{
    m_entries.append({BarEntry::Type::Separator, QToolBar::addSeparator(), nullptr});
}

void WideBar::insertSpacer(QAction* before)
{
    const auto anchor = getMatching(before);
    if (anchor == m_entries.end())
        return;
    auto* spacer = new QWidget(this);
    // Expanding takes up the free space and pushes the entries after it to the far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QAction* barAction = QToolBar::insertWidget(anchor->barAction, spacer);
    m_entries.insert(anchor, {BarEntry::Type::Spacer, barAction, nullptr});
}

QAction* WideBar::insertSeparator(QAction* before)
{
    const auto anchor = getMatching(before);
    if (anchor == m_entries.end())
        return nullptr;
    QAction* separator = QToolBar::insertSeparator(anchor->barAction);
    // The separator is bound to itself, so getMatching can find it as an anchor, unlike one from
    // addSeparator.
    m_entries.insert(anchor, {BarEntry::Type::Separator, separator, separator});
    return separator;
}

void WideBar::insertActionBefore(QAction* before, QAction* action)
{
    const auto anchor = getMatching(before);
    if (anchor == m_entries.end())
        return;
    QAction* barAction = followVisibility(QToolBar::insertWidget(anchor->barAction, makeButton(action)), action);
    m_entries.insert(anchor, {BarEntry::Type::Action, barAction, action});
}

void WideBar::insertActionAfter(QAction* after, QAction* action)
{
    const auto anchor = getMatching(after);
    if (anchor == m_entries.end())
        return;
    // QToolBar can only insert before something, so the entry after the anchor becomes the
    // reference. With A and B on the bar, adding X after A inserts it before B, giving A, X, B;
    // after B there is no next entry and X is appended.
    const auto next = anchor + 1;
    if (next == m_entries.end()) {
        addAction(action);
        return;
    }
    QAction* barAction = followVisibility(QToolBar::insertWidget(next->barAction, makeButton(action)), action);
    m_entries.insert(next, {BarEntry::Type::Action, barAction, action});
}

QAction* WideBar::insertWidgetBefore(QAction* before, QWidget* widget)
{
    const auto anchor = getMatching(before);
    if (anchor == m_entries.end())
        return nullptr;
    // The widget stays out of m_entries, so it cannot be an anchor, be removed through
    // removeAction or appear in the context menu.
    return QToolBar::insertWidget(anchor->barAction, widget);
}

void WideBar::removeAction(QAction* action)
{
    const auto entry = getMatching(action);
    if (entry == m_entries.end())
        return;
    // Drops the visibility link first, so that a later change of the action cannot show the
    // removed entry again.
    disconnect(action, nullptr, entry->barAction, nullptr);
    entry->barAction->setVisible(false);
    QWidget::removeAction(entry->barAction);
    m_entries.erase(entry);
}

QMenu* WideBar::createContextMenu(QWidget* parent, const QString& title)
{
    auto* menu = new QMenu(title, parent);
    for (const BarEntry& entry : std::as_const(m_entries)) {
        // The menu holds the same action objects as the buttons, so text, enabled state and
        // triggering stay shared. Spacers become separators. Entries added to the bar later do not
        // appear in a menu already made.
        if (entry.type == BarEntry::Type::Action)
            menu->addAction(entry.boundAction);
        else
            menu->addSeparator();
    }
    return menu;
}
