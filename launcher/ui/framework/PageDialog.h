#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class BasePage;
class BasePageProvider;
class QListWidget;

// Stand-in for the page dialog: the provider's pages in a list beside a stack, opened on one page,
// with Apply. Help, the page container's other duties and remembering the size come with the page
// framework.
class PageDialog : public QDialog {
    Q_OBJECT

public:
    PageDialog(BasePageProvider* provider, QString defaultId = QString(), QWidget* parent = nullptr);
    ~PageDialog() override;

    QString currentPageId() const;

Q_SIGNALS:
    void applied();

private:
    void applyPages();

    QList<BasePage*> m_pages;
    QListWidget* m_list = nullptr;
};
