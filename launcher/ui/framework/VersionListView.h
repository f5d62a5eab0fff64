#pragma once

#include <QString>
#include <QTreeView>

// The tree of a version chooser; while its model has no rows it paints a centred message instead: the
// empty text, or the error text once its owner has switched it to the error mode.
class VersionListView : public QTreeView {
    Q_OBJECT

public:
    enum EmptyMode { Initial, EmptyString, EmptyErrorString };

    explicit VersionListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void setEmptyString(const QString& emptyString);
    void setEmptyErrorString(const QString& emptyErrorString);
    void setEmptyMode(EmptyMode mode);
    // The text the current mode paints.
    QString currentEmptyString() const;

public Q_SLOTS:
    void reset() override;

protected Q_SLOTS:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateEmptyViewPort();
    void paintInfoLabel(QPaintEvent* event) const;

    int m_itemCount = 0;
    QString m_emptyString;
    QString m_emptyErrorString;
    EmptyMode m_emptyMode = Initial;
};
