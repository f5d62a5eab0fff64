/*
 * Builds a line editor for a cell and loads the row's text into it once. The "already filled" mark
 * is a dynamic property on the editor itself, so each new editor starts unmarked.
 */
#include "ui/instancepages/CenteredEditingDelegate.h"

#include <QLineEdit>

namespace {
constexpr int maximumEditorWidth = 192;
constexpr const char* filledProperty = "filledFromTheRow";
}  // namespace

QWidget* CenteredEditingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An editor that is not a QLineEdit keeps the look the base class gave it.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setAlignment(Qt::AlignHCenter);
        line->setFrame(true);
        line->setMaximumWidth(maximumEditorWidth);
    }
    return editor;
}

void CenteredEditingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (editor->property(filledProperty).toBool())
        return;
    editor->setProperty(filledProperty, true);
    QStyledItemDelegate::setEditorData(editor, index);
}
