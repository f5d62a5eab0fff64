#pragma once

#include <QKeySequence>
#include <QShortcut>

class LogModel;
class LogView;
class QCheckBox;
class QLineEdit;

// What the two log pages share: the three check boxes that mirror a log model's flags, and the search bar
// with its shortcuts.
namespace ConsoleTools {

struct Checkboxes {
    QCheckBox* track;
    QCheckBox* wrap;
    QCheckBox* color;
};

// The view and the boxes take the model's wrap and colour flags; "Keep updating" is ticked unless suspended.
void modelStateToUI(const LogModel& model, LogView* view, const Checkboxes& boxes);
// The model takes the boxes' states, and is suspended while "Keep updating" is unticked.
void UIToModelState(LogModel& model, const Checkboxes& boxes);

// The standard Find, Find Next and Find Previous key sequences call the page's slots of those names while it
// is visible in the active window.
template <typename Page>
void addFindShortcuts(Page* page)
{
    const std::pair<QKeySequence::StandardKey, void (Page::*)()> keys[] = {
        {QKeySequence::Find, &Page::findActivated},
        {QKeySequence::FindNext, &Page::findNextActivated},
        {QKeySequence::FindPrevious, &Page::findPreviousActivated},
    };
    for (const auto& [key, slot] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), page);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, page, slot);
    }
}
// The search bar's text in the view, backwards when asked or while Shift is held.
void find(LogView* view, const QLineEdit* searchBar, bool reverse);
bool shiftHeld();
// Focuses the search bar with its text selected, unless it has the focus already.
void focusSearch(QLineEdit* searchBar);

}  // namespace ConsoleTools
