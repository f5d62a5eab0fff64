#pragma once

#include <QEvent>
#include <QWizardPage>

// A page of the setup wizard: it may want the Refresh button, and it re-applies its texts when the
// language changes.
class BaseWizardPage : public QWizardPage {
    Q_OBJECT

public:
    explicit BaseWizardPage(QWidget* parent = nullptr) : QWizardPage(parent) {}

    virtual bool wantsRefreshButton() { return false; }
    virtual void refresh() {}

protected:
    virtual void retranslate() = 0;

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWizardPage::changeEvent(event);
    }
};
