#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

// A list with a check box on every entry, over the caller's list. Entries are checked by their display
// text, so equal texts share one state and a text stays checked while its entry is gone.
class CheckComboModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit CheckComboModel(QObject* parent = nullptr);

    // Only the text and the check state: the popup shows nothing else of the source.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The checked texts in the order they were checked.
    QStringList checked() const { return m_checked; }

Q_SIGNALS:
    void checkStateChanged();

private:
    QStringList m_checked;
};
