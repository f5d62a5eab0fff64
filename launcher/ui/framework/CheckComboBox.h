#pragma once

#include <QComboBox>
#include <QStringList>

class QAbstractItemModel;

// A combo box whose popup entries carry check boxes, for picking several entries of one list. The
// popup stays open while entries are clicked; the closed box shows the checked entries joined by the
// separator, or the default text when none is checked.
class CheckComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CheckComboBox(QWidget* parent = nullptr);

    // Once per box, before it is shown: the box lists the model's entries through a check model it owns.
    void setSourceModel(QAbstractItemModel* model);

    // Empty before setSourceModel.
    QStringList checkedItems() const;
    void setItemCheckState(int index, Qt::CheckState state);
    Qt::CheckState itemCheckState(int index) const;

    QString defaultText() const { return m_defaultText; }
    void setDefaultText(const QString& text) { m_defaultText = text; }
    QString separator() const { return m_separator; }
    void setSeparator(const QString& separator) { m_separator = separator; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Does nothing right after a press on an entry, so that the click which checks it leaves the popup open.
    void hidePopup() override;

public Q_SLOTS:
    // Checks the first entry of each text; texts without an entry are skipped.
    void setCheckedItems(const QStringList& items);

Q_SIGNALS:
    void checkedItemsChanged(const QStringList& items);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleCheckState(int index);
    void emitCheckedItemsChanged();
    // Key presses and releases; true when the event is used up.
    bool handleKey(QObject* watched, const QKeyEvent* event);

    QString m_defaultText;
    QString m_separator = QStringLiteral(", ");
    bool m_pressOnItem = false;
};
