/*
 * Collects page factories under a dialog title and runs them in the order they were added whenever
 * the pages are asked for, so that setting up a provider builds no page yet.
 */
#pragma once

#include "ui/framework/BasePage.h"
#include "ui/framework/BasePageProvider.h"

#include <functional>

// Pages made by a list of factories, one new page per factory and call.
class GenericPageProvider : public BasePageProvider {
public:
    using PageFactory = std::function<BasePage*()>;

    explicit GenericPageProvider(const QString& dialogTitle) : m_dialogTitle(dialogTitle) {}
    virtual ~GenericPageProvider() = default;

    // No pointer to the new pages is kept here, so whoever calls this has to take care of them.
    QList<BasePage*> getPages() override
    {
        QList<BasePage*> pages;
        pages.reserve(m_pageFactories.size());
        for (const PageFactory& factory : m_pageFactories)
            pages.append(factory());
        return pages;
    }
    QString dialogTitle() override { return m_dialogTitle; }
    void setDialogTitle(const QString& title) { m_dialogTitle = title; }

    void addPageCreator(PageFactory factory) { m_pageFactories.append(std::move(factory)); }

    // PageClass must derive from BasePage and have a constructor that needs no arguments; a page
    // that needs some goes through addPageCreator with its own lambda.
    template <typename PageClass>
    void addPage()
    {
        m_pageFactories.append([] { return static_cast<BasePage*>(new PageClass()); });
    }

private:
    QList<PageFactory> m_pageFactories;
    QString m_dialogTitle;
};
