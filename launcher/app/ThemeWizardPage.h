#pragma once

#include "app/BaseWizardPage.h"

class AppearanceWidget;

// Asks for the widget and icon themes; the appearance widget stores each choice as it is made.
class ThemeWizardPage : public BaseWizardPage {
    Q_OBJECT

public:
    explicit ThemeWizardPage(QWidget* parent = nullptr);

    void initializePage() override;
    bool validatePage() override;

protected:
    void retranslate() override;

private:
    AppearanceWidget* m_appearance = nullptr;
};
