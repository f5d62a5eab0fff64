#include "ui/framework/PageDialog.h"

#include "ui/framework/BasePage.h"
#include "ui/framework/BasePageProvider.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

PageDialog::PageDialog(BasePageProvider* provider, QString defaultId, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageDialog"));
    setWindowTitle(provider->dialogTitle());
    m_list = new QListWidget(this);
    auto* stack = new QStackedWidget(this);
    m_pages = provider->getPages();
    for (BasePage* page : m_pages) {
        auto* widget = dynamic_cast<QWidget*>(page);
        if (!widget)
            continue;
        m_list->addItem(new QListWidgetItem(page->icon(), page->displayName()));
        page->m_listIndex = m_list->count() - 1;
        page->m_stackIndex = stack->addWidget(widget);
        if (page->id() == defaultId)
            m_list->setCurrentRow(page->m_listIndex);
    }
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
    stack->setCurrentIndex(m_list->currentRow());
    connect(m_list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Apply, this);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &PageDialog::applyPages);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pages = new QHBoxLayout;
    pages->addWidget(m_list, 1);
    pages->addWidget(stack, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(buttons);
}

// The pages are widgets of the stack and go with it.
PageDialog::~PageDialog() = default;

QString PageDialog::currentPageId() const
{
    const int row = m_list->currentRow();
    for (BasePage* page : m_pages) {
        if (page->m_listIndex == row)
            return page->id();
    }
    return QString();
}

void PageDialog::applyPages()
{
    for (BasePage* page : m_pages) {
        if (!page->apply())
            return;
    }
    emit applied();
}
