#pragma once

#include <QIcon>
#include <QString>

class BasePageContainer;

// The page side of a widget shown by a page container; the widget is the class's first base.
class BasePage {
public:
    virtual ~BasePage() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QIcon icon() const = 0;
    // Stores the page's edits; false when the page refuses.
    virtual bool apply() { return true; }
    virtual bool shouldDisplay() const { return true; }
    virtual QString helpPage() const { return QString(); }
    virtual void openedImpl() {}
    virtual void closedImpl() {}
    virtual void setParentContainer(BasePageContainer* container) { m_container = container; }
    virtual void retranslate() {}

    void opened()
    {
        m_isOpened = true;
        openedImpl();
    }
    void closed()
    {
        m_isOpened = false;
        closedImpl();
    }

    int m_stackIndex = -1;
    int m_listIndex = -1;

protected:
    BasePageContainer* m_container = nullptr;
    bool m_isOpened = false;
};
