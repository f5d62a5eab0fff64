/*
 * Shows a provider's pages one at a time in a stack beside a filtered list, with a header naming
 * the current one. The list's selection is what drives a switch: selectPage only moves the
 * selection, whose signal reaches currentChanged and then showPage, which closes the old page and
 * opens the new one. m_currentPage is set there alone, and the header, help and closing work from
 * it. Pages are addressed by their row in the unfiltered page model, so list rows are mapped
 * first.
 */
#include "ui/framework/PageContainer.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/DesktopServices.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/BasePageProvider.h"
#include "ui/framework/PageEntryFilterModel.h"
#include "ui/framework/PageModel.h"
#include "ui/framework/PageView.h"
#include "ui/framework/PageViewDelegate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStackedLayout>
#include <QUrl>

PageContainer::PageContainer(BasePageProvider* pageProvider, QString defaultId, QWidget* parent) : QWidget(parent)
{
    m_filterModel = new PageEntryFilterModel(this);
    m_pageModel = new PageModel(this);
    createUI();
    m_pageList->setProperty("_kde_side_panel_view", true);

    const QList<BasePage*> pages = pageProvider->getPages();
    // The stack indexes must be set before anything is selected, as showPage reads them.
    placePages(pages);
    m_pageModel->setPages(pages);
    m_filterModel->setSourceModel(m_pageModel);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_pageList->setIconSize(QSize(24, 24));
    m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pageList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pageList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pageList->setModel(m_filterModel);
    // The view gets its selection model from setModel, so the connection has to come after that
    // and before the first selection.
    connect(m_pageList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PageContainer::currentChanged);

    m_pageStack->setStackingMode(QStackedLayout::StackOne);
    m_pageList->setFocus(Qt::OtherFocusReason);
    selectPage(defaultId);
}

// The list must not switch pages while the widgets go: pages are never closed by destruction.
PageContainer::~PageContainer()
{
    disconnect(m_pageList->selectionModel(), nullptr, this, nullptr);
}

void PageContainer::createUI()
{
    m_pageStack = new QStackedLayout;
    m_pageStack->setContentsMargins(0, 0, 0, 0);
    // Index 0 of the stack is a blank widget for when no page is current, so the first page placed
    // gets index 1.
    m_pageStack->addWidget(new QWidget(this));

    m_pageList = new PageView(this);
    m_pageList->setItemDelegate(new PageViewDelegate(m_pageList));

    m_header = new QLabel(this);
    QFont headerFont = m_header->font();
    headerFont.setWeight(QFont::Bold);
    // A font sized in pixels reports a point size of -1 and keeps its size; one of 9 points
    // becomes 11.
    if (headerFont.pointSize() > 0)
        headerFont.setPointSize(headerFont.pointSize() + 2);
    m_header->setFont(headerFont);
    auto* headerLayout = new QHBoxLayout;
    headerLayout->addWidget(m_header);
    headerLayout->setContentsMargins(0, 6, 0, 0);

    m_layout = new QGridLayout(this);
    // The list spans three rows beside the header (row 0), the page (row 1) and added buttons (row
    // 2).
    m_layout->addWidget(m_pageList, 0, 0, 3, 1);
    m_layout->addLayout(headerLayout, 0, 1, 1, 1);
    m_layout->addLayout(m_pageStack, 1, 1, 1, 1);
    m_layout->setColumnStretch(1, 4);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void PageContainer::placePages(const QList<BasePage*>& pages)
{
    for (int i = 0; i < pages.size(); ++i) {
        BasePage* page = pages.at(i);
        auto* widget = dynamic_cast<QWidget*>(page);
        // Reparenting hands the widget to this container, which deletes it with its other
        // children.
        widget->setParent(this);
        page->m_stackIndex = m_pageStack->addWidget(widget);
        page->m_listIndex = i;
        page->setParentContainer(this);
    }
}

void PageContainer::addButtons(QWidget* buttons)
{
    m_layout->addWidget(buttons, 2, 1, 1, 2);
}

void PageContainer::addButtons(QLayout* buttons)
{
    m_layout->addLayout(buttons, 2, 1, 1, 2);
}

// An id that is unknown or filtered out of the list falls back to the first listed page, so false
// means the list is empty.
bool PageContainer::selectPage(QString pageId)
{
    const QList<BasePage*>& pages = m_pageModel->pages();
    for (int row = 0; row < pages.size(); ++row) {
        if (pages.at(row)->id() != pageId)
            continue;
        const QModelIndex listed = m_filterModel->mapFromSource(m_pageModel->index(row));
        if (!listed.isValid())
            break;
        // The selection signal runs currentChanged at once, so the page is already open on return;
        // choosing the current row again signals nothing.
        m_pageList->setCurrentIndex(listed);
        return true;
    }
    return selectFirstListedPage();
}

bool PageContainer::selectFirstListedPage()
{
    if (m_filterModel->rowCount() == 0)
        return false;
    m_pageList->setCurrentIndex(m_filterModel->index(0, 0));
    return true;
}

BasePage* PageContainer::selectedPage() const
{
    return m_currentPage;
}

BasePage* PageContainer::getPage(QString pageId)
{
    for (BasePage* page : m_pageModel->pages()) {
        if (page->id() == pageId)
            return page;
    }
    return nullptr;
}

const QList<BasePage*>& PageContainer::getPages() const
{
    return m_pageModel->pages();
}

void PageContainer::refreshContainer()
{
    // Filtering again can itself move the selection, so the current page is checked only
    // afterwards.
    m_filterModel->invalidate();
    if (m_currentPage && !m_currentPage->shouldDisplay())
        selectFirstListedPage();
}

bool PageContainer::requestClose()
{
    return m_parentContainer ? m_parentContainer->requestClose() : false;
}

void PageContainer::setParentContainer(BasePageContainer* container)
{
    m_parentContainer = container;
}

// Stops at the first page that refuses: if the second of three does, the first stays applied and
// the third is not asked.
bool PageContainer::saveAll()
{
    for (BasePage* page : m_pageModel->pages()) {
        if (!page->apply())
            return false;
    }
    return true;
}

bool PageContainer::prepareToClose()
{
    // Pages left earlier under this setting were applied by showPage, so only the current one
    // remains.
    if (m_applyOnLeave) {
        if (!m_currentPage)
            return true;
        m_currentPage->apply();
        m_currentPage->closed();
        return true;
    }
    if (!saveAll())
        return false;
    if (m_currentPage)
        m_currentPage->closed();
    return true;
}

void PageContainer::setApplyOnLeave(bool apply)
{
    m_applyOnLeave = apply;
}

void PageContainer::hidePageList()
{
    m_pageList->hide();
}

void PageContainer::useSidebarStyle(bool use)
{
    m_pageList->setProperty("_kde_side_panel_view", use);
}

void PageContainer::retranslate()
{
    if (m_currentPage)
        m_header->setText(m_currentPage->displayName());
    for (BasePage* page : m_pageModel->pages())
        page->retranslate();
}

void PageContainer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PageContainer::help()
{
    if (!m_currentPage || m_currentPage->helpPage().isEmpty())
        return;
    DesktopServices::openUrl(QUrl(BuildConfig.helpPageUrl.arg(m_currentPage->helpPage())));
}

void PageContainer::currentChanged(const QModelIndex& current)
{
    // The list counts only the rows the filter lets through: with page 0 filtered out, list row 0
    // can be page 1.
    const int row = current.isValid() ? m_filterModel->mapToSource(current).row() : -1;
    BasePage* selected = row >= 0 ? m_pageModel->pages().at(row) : nullptr;
    // Sent before the switch, while m_currentPage is still the page being left; either page can be
    // null.
    emit selectedPageChanged(m_currentPage, selected);
    showPage(row);
}

void PageContainer::showPage(int row)
{
    if (m_currentPage) {
        m_currentPage->closed();
        if (m_applyOnLeave)
            m_currentPage->apply();
    }
    const QList<BasePage*>& pages = m_pageModel->pages();
    m_currentPage = row >= 0 && row < pages.size() ? pages.at(row) : nullptr;
    if (!m_currentPage) {
        m_pageStack->setCurrentIndex(0);
        m_header->setText(QString());
        return;
    }
    m_pageStack->setCurrentIndex(m_currentPage->m_stackIndex);
    m_header->setText(m_currentPage->displayName());
    // Comes last, so a page that asks for selectedPage() from here gets itself, with its widget
    // already in front.
    m_currentPage->opened();
}
