#pragma once

#include <QString>

class BasePage;

// What shows pages: pages ask it to switch, re-list or close.
class BasePageContainer {
public:
    virtual ~BasePageContainer() = default;

    virtual bool selectPage(QString pageId) = 0;
    virtual BasePage* selectedPage() const = 0;
    virtual BasePage* getPage(QString pageId) { return nullptr; }
    virtual void refreshContainer() = 0;
    virtual bool requestClose() = 0;
};
