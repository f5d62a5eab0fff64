#pragma once

#include <QStyledItemDelegate>

// The in-place name editor of the screenshot grid: centred, framed and no wider than a grid cell.
class CenteredEditingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Fills the editor once: the view hands it the row again at every change of the row, a new thumbnail
    // too, and that would undo what is being typed.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};
