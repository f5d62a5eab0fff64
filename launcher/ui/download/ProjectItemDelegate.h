#pragma once

#include <QStyledItemDelegate>

// One row of a list of platform projects: check box, logo, title (bold when checked, marked when
// installed) and up to two lines of description. A left click on the box is reported, never written
// into the model.
class ProjectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ProjectItemDelegate(QWidget* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void checkboxClicked(const QModelIndex& index);

private:
    // The box's option, for painting and hit testing alike: 5 pixels from the row's left, centred.
    QStyleOptionViewItem makeCheckboxStyleOption(const QStyleOptionViewItem& option, const QStyle* style) const;
    // Draws the description's first line, or two, centred below the title.
    void paintDescription(QPainter* painter,
                          const QStyleOptionViewItem& option,
                          const QRect& row,
                          int textLeft,
                          int titleHeight,
                          const QString& description) const;
};
