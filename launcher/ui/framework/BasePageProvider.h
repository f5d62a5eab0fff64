#pragma once

#include <QList>
#include <QString>

class BasePage;

// A source of pages; destroyed through its concrete type only.
class BasePageProvider {
public:
    // New page objects on every call, in display order; the caller takes them.
    virtual QList<BasePage*> getPages() = 0;
    virtual QString dialogTitle() = 0;
};
