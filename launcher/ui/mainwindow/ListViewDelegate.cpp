/*
 * Draws the tiles of the instance grid, tells the view their size and runs the editing of names in
 * place. paint, sizeHint and updateEditorGeometry divide a tile in the same way, icon above and
 * label below, so a changed offset in one has to be matched in the others. Names are wrapped by
 * the same helpers for measuring and for drawing. Editing runs from createEditor through
 * setEditorData to editingDone, whose signals let the view store the text with setModelData and
 * drop the editor.
 */
#include "ui/mainwindow/ListViewDelegate.h"

#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "ui/mainwindow/NoReturnTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int iconBandHeight = 48;
// The label band starts below the icon band and a gap of five pixel rows.
constexpr int labelBandTop = 53;
constexpr int badgeSize = 24;

// The style's focus-frame margin, from the view's style.
int focusMargin(const QStyleOptionViewItem& option)
{
    // paint and sizeHint both take the margin from here; with different values a name would be
    // drawn at another width than it was measured for.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget);
}

// Shared by paint and labelHeight so that a name breaks into the same lines in both. A word too
// long for a line is broken inside the word.
QTextOption labelTextOption()
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return textOption;
}

QPalette::ColorGroup colourGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

// At least the height, and tall enough that every line of the editor's text shows.
void growToText(QTextEdit* edit, int height)
{
    // The frame is what the editor has beyond its viewport. A document 50.4 high with a frame of 2
    // wants 51 + 2 = 53, so a height of 40 grows to 53, while a height of 60 stays.
    const int frame = edit->height() - edit->viewport()->height();
    const int wanted = std::max(height, int(std::ceil(edit->document()->size().height())) + frame);
    if (wanted != edit->height())
        edit->resize(edit->width(), wanted);
    edit->verticalScrollBar()->setValue(0);
}

}  // namespace

void drawSelectionRect(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect)
{
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, option.palette.brush(QPalette::Highlight));
        return;
    }
    QColor backdrop = option.palette.color(QPalette::Window);
    backdrop.setAlpha(160);
    painter->fillRect(rect, QBrush(backdrop));
}

void drawBadges(QPainter* painter, const QStyleOptionViewItem& option, const BaseInstance* instance, QIcon::Mode mode, QIcon::State state)
{
    QString badge;
    // Running is tested first, so a running instance shows that badge even if its version is
    // broken.
    if (instance->isRunning())
        badge = QStringLiteral("status-running");
    else if (instance->hasCrashed() || instance->hasVersionBroken())
        badge = QStringLiteral("status-bad");
    if (badge.isEmpty())
        return;
    // Moves the painter's origin and leaves it moved, so the caller has to draw the badge last and
    // restore the painter afterwards. On a tile 100 wide the badge covers columns 76 to 99.
    painter->translate(option.rect.topLeft());
    QIcon::fromTheme(badge).paint(painter, QRect(option.rect.width() - badgeSize, 0, badgeSize, badgeSize), Qt::AlignCenter, mode, state);
}

// Stacks the lines from y 0 and gives back their total height and the widest line: two lines of 16
// put the second at 16 and give 32. An empty text gives 0 for both. The number of lines is not
// limited.
void viewItemTextLayout(QTextLayout& layout, int lineWidth, qreal& height, qreal& widthUsed)
{
    height = 0;
    widthUsed = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        if (line.textLength() == 0)
            break;
        line.setPosition(QPointF(0, height));
        height += line.height();
        widthUsed = std::max(widthUsed, line.naturalTextWidth());
    }
    layout.endLayout();
}

ListViewDelegate::ListViewDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QStyleOptionViewItem ListViewDelegate::preparedOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem prepared = option;
    initStyleOption(&prepared, index);
    // initStyleOption sets the text and the alignment too, so both are replaced after it.
    prepared.text = index.data(Qt::DisplayRole).toString();
    prepared.displayAlignment = Qt::AlignTop | Qt::AlignHCenter;
    return prepared;
}

void ListViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = preparedOption(option, index);
    painter->save();
    painter->setClipRect(opt.rect);

    const QRect& r = opt.rect;
    const int m = focusMargin(opt);
    // On a tile 100 wide with a margin of 2 the text runs from column 3 to 96, which is 94 wide
    // and equals the 98 - 2 * m that sizeHint measures with.
    const QRect textRect(QPoint(r.left() + m + 1, r.top() + m + 54), QPoint(r.right() - (m + 1), r.bottom()));
    drawSelectionRect(painter, opt, r.adjusted(0, labelBandTop, 0, 0));

    const bool selected = opt.state & QStyle::State_Selected;
    QIcon::Mode mode = selected ? QIcon::Selected : QIcon::Normal;
    if (!(opt.state & QStyle::State_Enabled))
        mode = QIcon::Disabled;
    const QIcon::State state = opt.state & QStyle::State_Open ? QIcon::On : QIcon::Off;
    opt.icon.paint(painter, QRect(r.left(), r.top(), r.width(), iconBandHeight), Qt::AlignCenter, mode, state);

    painter->setPen(opt.palette.color(colourGroupOf(opt), selected ? QPalette::HighlightedText : QPalette::Text));
    QTextOption textOption = labelTextOption();
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, Qt::AlignTop | Qt::AlignHCenter));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    qreal height = 0;
    qreal widthUsed = 0;
    viewItemTextLayout(layout, textRect.width(), height, widthUsed);
    const QRect layoutRect = QStyle::alignedRect(opt.direction, opt.displayAlignment, QSize(textRect.width(), int(height)), textRect);
    layout.draw(painter, layoutRect.topLeft());

    // An item without the role gives a null pointer and gets no badge.
    if (const auto* instance = static_cast<const BaseInstance*>(index.data(InstanceList::InstancePointerRole).value<void*>()))
        drawBadges(painter, opt, instance, mode, state);
    painter->restore();
}

// Only the name's lines make a tile taller: the icon and the item's other data are not asked for.
QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Properties the item's own font leaves unset are taken from the view's font.
    QFont font = option.font;
    if (const QVariant own = index.data(Qt::FontRole); own.isValid())
        font = qvariant_cast<QFont>(own).resolve(font);
    const int m = focusMargin(option);
    // With a margin of 2 and a label 16 high the tile is 4 + 55 + 16 = 75 high. The text starts at
    // row 56 and ends at 71, which leaves m + 1 = 3 rows below it.
    return QSize(100, 2 * m + 55 + labelHeight(index.data(Qt::DisplayRole).toString(), font, 98 - 2 * m));
}

// Laying a name out is the dearest part of a tile's size, and every relayout of the grid asks for the
// size of every tile again.
int ListViewDelegate::labelHeight(const QString& text, const QFont& font, int width) const
{
    // The text alone is the key, so the stored heights hold for one font and one width, and a
    // change of either empties the cache. The size limit keeps old names from piling up.
    if (font != m_labelFont || width != m_labelWidth || m_labelHeights.size() > MaxCachedLabels) {
        m_labelHeights.clear();
        m_labelFont = font;
        m_labelWidth = width;
    }
    if (const auto known = m_labelHeights.constFind(text); known != m_labelHeights.cend())
        return *known;
    QTextLayout layout(text, font);
    layout.setTextOption(labelTextOption());
    qreal height = 0;
    qreal widthUsed = 0;
    viewItemTextLayout(layout, width, height, widthUsed);
    // Rounded up, so a height of 31.2 reserves 32 rows and the last line is not cut.
    const int rounded = int(std::ceil(height));
    m_labelHeights.insert(text, rounded);
    return rounded;
}

QWidget* ListViewDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new NoReturnTextEdit(parent);
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(editor, &NoReturnTextEdit::editingDone, this, &ListViewDelegate::editingDone);
    // A name typed longer than the tile's wraps onto more lines than the band has.
    connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, editor,
            [editor] { growToText(editor, editor->height()); });
    return editor;
}

void ListViewDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QTextEdit*>(editor);
    if (!edit)
        return;
    edit->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Inserted as plain text: a name that looks like markup must come back unchanged.
    QTextCursor(edit->document()).insertText(index.data(Qt::EditRole).toString());
    // With the whole name selected, the first key typed replaces it.
    edit->selectAll();
    // Otherwise an undo would take back the insertion above and leave the editor empty.
    edit->document()->clearUndoRedoStacks(QTextDocument::UndoAndRedoStacks);
}

void ListViewDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const auto* edit = qobject_cast<QTextEdit*>(editor);
    if (!edit)
        return;
    // Read before setData changes it. The new name is read back from the model as well, so
    // textChanged reports what the model holds, not what was typed.
    const QString before = index.data(Qt::DisplayRole).toString();
    if (model->setData(index, edit->toPlainText(), Qt::EditRole))
        emit const_cast<ListViewDelegate*>(this)->textChanged(before, index.data(Qt::DisplayRole).toString());
}

void ListViewDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Starts the editor at the label band, 22 rows high on a tile of 75, and then lets a longer
    // name extend it below the tile.
    const QRect band = option.rect.adjusted(0, labelBandTop, 0, 0);
    editor->setGeometry(band);
    if (auto* edit = qobject_cast<QTextEdit*>(editor))
        growToText(edit, band.height());
}

void ListViewDelegate::editingDone()
{
    // The sender is the editor that finished. Its text is committed first, because closeEditor
    // lets the view discard it.
    auto* editor = qobject_cast<QWidget*>(sender());
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
