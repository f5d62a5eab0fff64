#pragma once

#include "app/BaseWizardPage.h"

class JavaWizardWidget;

// Asks for the Java runtime, the memory limits and the automatic Java choices.
class JavaWizardPage : public BaseWizardPage {
    Q_OBJECT

public:
    explicit JavaWizardPage(QWidget* parent = nullptr);

    bool wantsRefreshButton() override { return true; }
    void refresh() override;
    void initializePage() override;
    bool validatePage() override;

protected:
    void retranslate() override;

private:
    JavaWizardWidget* m_javaWidget = nullptr;
};
