#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

class BaseInstance;
class QTextLayout;

// Paints one instance as a tile of the instance grid (icon, wrapped name, status badge), tells the grid
// how tall the tile is, and edits the name in place.
class ListViewDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ListViewDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    // After a committed rename, with the display text before and after it.
    void textChanged(QString before, QString after);

private Q_SLOTS:
    void editingDone();

private:
    static constexpr qsizetype MaxCachedLabels = 100000;

    QStyleOptionViewItem preparedOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The height of the name's lines at that width, kept per name while font and width stay.
    int labelHeight(const QString& text, const QFont& font, int width) const;

    mutable QHash<QString, int> m_labelHeights;
    mutable QFont m_labelFont;
    mutable int m_labelWidth = -1;
};

// Fills the label band: the highlight when selected, else a translucent backdrop.
void drawSelectionRect(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect);
// The running or crashed badge in the tile's top-right corner; nothing for a quiet instance.
void drawBadges(QPainter* painter, const QStyleOptionViewItem& option, const BaseInstance* instance, QIcon::Mode mode, QIcon::State state);
// Lays the layout's text out in lines of lineWidth; the total height and the widest line come back.
void viewItemTextLayout(QTextLayout& layout, int lineWidth, qreal& height, qreal& widthUsed);
