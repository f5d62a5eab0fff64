/*
 * Turns each choice in a combo box's popup into a toggled check mark and keeps the popup open
 * meanwhile. An event filter on the box and the parts of its popup notes in m_pressOnItem whether
 * the last mouse press hit an entry; the hidePopup call that Qt makes on the release then does
 * nothing. The choice itself arrives through activated, toggleCheckState writes the new state into
 * the CheckComboModel, and that model's signal leads to checkedItemsChanged. Painting reads the
 * checked texts back from the same model.
 */
#include "ui/framework/CheckComboBox.h"

#include "ui/framework/CheckComboModel.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

CheckComboBox::CheckComboBox(QWidget* parent) : QComboBox(parent)
{
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
    // Mouse events over the entries go to the viewport, not to the view, so the view's filter
    // alone would miss them.
    view()->viewport()->installEventFilter(this);
    installEventFilter(this);
}

void CheckComboBox::setSourceModel(QAbstractItemModel* model)
{
    auto* checkModel = new CheckComboModel(this);
    checkModel->setSourceModel(model);
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    setModel(checkModel);
    // activated also comes when the current entry is chosen again, which must toggle it back;
    // currentIndexChanged would stay silent then.
    connect(this, &QComboBox::activated, this, &CheckComboBox::toggleCheckState);
    connect(checkModel, &CheckComboModel::checkStateChanged, this, &CheckComboBox::emitCheckedItemsChanged);
    connect(checkModel, &QAbstractItemModel::rowsInserted, this, &CheckComboBox::emitCheckedItemsChanged);
    connect(checkModel, &QAbstractItemModel::rowsRemoved, this, &CheckComboBox::emitCheckedItemsChanged);
}

QStringList CheckComboBox::checkedItems() const
{
    auto* checkModel = qobject_cast<CheckComboModel*>(model());
    return checkModel ? checkModel->checked() : QStringList();
}

void CheckComboBox::setItemCheckState(int index, Qt::CheckState state)
{
    setItemData(index, int(state), Qt::CheckStateRole);
}

Qt::CheckState CheckComboBox::itemCheckState(int index) const
{
    return Qt::CheckState(itemData(index, Qt::CheckStateRole).toInt());
}

void CheckComboBox::setCheckedItems(const QStringList& items)
{
    // Only adds check marks: entries checked before and not named here stay checked.
    for (const QString& text : items) {
        const int index = findData(text, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            setItemCheckState(index, Qt::Checked);
    }
}

bool CheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A press beside the entries or outside the popup clears the flag, so that hidePopup
            // can close the popup again.
            m_pressOnItem = view()->indexAt(at).isValid() && view()->rect().contains(at);
            return false;
        }
        case QEvent::ShortcutOverride: {
            // The popup would take Return or Enter here as a choice of the current entry and toggle it.
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return handleKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            // The wheel never changes the entry.
            return watched == this;
        default:
            return false;
    }
}

bool CheckComboBox::handleKey(QObject* watched, const QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (watched != this)
                return false;
            // On the closed box the arrows open the popup instead of moving the current entry; the
            // release is swallowed along with the press.
            if (event->type() == QEvent::KeyPress)
                showPopup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The base method is called directly because the flag of an earlier mouse press may
            // still be set, and this class's hidePopup would then keep the popup open.
            QComboBox::hidePopup();
            return true;
        case Qt::Key_Escape:
            QComboBox::hidePopup();
            return false;
        default:
            return false;
    }
}

void CheckComboBox::hidePopup()
{
    if (m_pressOnItem)
        return;
    QComboBox::hidePopup();
}

void CheckComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QStringList checked = checkedItems();
    // Replaces the current entry's text that initStyleOption filled in: with "a" and "b" checked
    // and the default separator the box shows "a, b".
    option.currentText = checked.isEmpty() ? m_defaultText : checked.join(m_separator);
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}

void CheckComboBox::toggleCheckState(int index)
{
    const QVariant state = itemData(index, Qt::CheckStateRole);
    // An index without an entry yields an invalid state and toggles nothing.
    if (state.isValid())
        setItemCheckState(index, state.toInt() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    emit checkedItemsChanged(checkedItems());
}

void CheckComboBox::emitCheckedItemsChanged()
{
    emit checkedItemsChanged(checkedItems());
}
