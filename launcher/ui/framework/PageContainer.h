#pragma once

#include "ui/framework/BasePageContainer.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class BasePage;
class BasePageProvider;
class PageEntryFilterModel;
class PageModel;
class PageView;
class QGridLayout;
class QLabel;
class QLayout;
class QStackedLayout;

// The pages of one provider: a side list of their names, the current page under a header, and a row
// of buttons the owning window adds. It owns the pages and runs the saving and closing protocol.
class PageContainer : public QWidget, public BasePageContainer {
    Q_OBJECT

public:
    explicit PageContainer(BasePageProvider* pageProvider, QString defaultId = QString(), QWidget* parent = nullptr);
    ~PageContainer() override;

    void addButtons(QWidget* buttons);
    void addButtons(QLayout* buttons);

    bool selectPage(QString pageId) override;
    BasePage* selectedPage() const override;
    BasePage* getPage(QString pageId) override;
    void refreshContainer() override;
    bool requestClose() override;
    virtual void setParentContainer(BasePageContainer* container);

    // Every page, listed or not, in the provider's order.
    const QList<BasePage*>& getPages() const;
    // Applies the pages in order; false at the first that refuses, leaving the rest unasked.
    bool saveAll();
    // True when the window may close: every page applied (or, applying on leave, the open one).
    bool prepareToClose();
    // Applies each page as the user leaves it; stays on once set.
    void setApplyOnLeave(bool apply);
    void useSidebarStyle(bool use);
    // For a container of one page: the side list goes, the page stays.
    void hidePageList();
    void retranslate();

Q_SIGNALS:
    void selectedPageChanged(BasePage* previous, BasePage* selected);

public Q_SLOTS:
    // Opens the current page's help topic, when it has one.
    void help();

private Q_SLOTS:
    void currentChanged(const QModelIndex& current);
    void showPage(int row);

protected:
    void changeEvent(QEvent* event) override;

private:
    void createUI();
    void placePages(const QList<BasePage*>& pages);
    bool selectFirstListedPage();

    BasePageContainer* m_parentContainer = nullptr;
    BasePage* m_currentPage = nullptr;
    PageModel* m_pageModel = nullptr;
    PageEntryFilterModel* m_filterModel = nullptr;
    QStackedLayout* m_pageStack = nullptr;
    PageView* m_pageList = nullptr;
    QLabel* m_header = nullptr;
    QGridLayout* m_layout = nullptr;
    bool m_applyOnLeave = false;
};
