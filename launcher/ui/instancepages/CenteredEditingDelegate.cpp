#include "ui/instancepages/CenteredEditingDelegate.h"

#include <QLineEdit>

namespace {
constexpr int maximumEditorWidth = 192;
}

QWidget* CenteredEditingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setAlignment(Qt::AlignHCenter);
        line->setFrame(true);
        line->setMaximumWidth(maximumEditorWidth);
    }
    return editor;
}
