#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QList>

class BasePage;

// Every page of a container, in the provider's order, as rows of names and icons.
class PageModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit PageModel(QObject* parent = nullptr);

    void setPages(const QList<BasePage*>& pages);
    const QList<BasePage*>& pages() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<BasePage*> m_pages;
    // Keeps the names of icon-less pages in line with the others.
    QIcon m_emptyIcon;
};
