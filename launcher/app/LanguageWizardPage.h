#pragma once

#include "app/BaseWizardPage.h"

class LanguageSelectionWidget;
class QLabel;

// Asks for the interface language; stores "Language". Says when the list of languages could not be fetched.
class LanguageWizardPage : public BaseWizardPage {
    Q_OBJECT

public:
    explicit LanguageWizardPage(QWidget* parent = nullptr);

    bool wantsRefreshButton() override { return true; }
    // Downloads the translation index again.
    void refresh() override;
    bool validatePage() override;

protected:
    void retranslate() override;

private:
    LanguageSelectionWidget* m_languageWidget = nullptr;
    QLabel* m_fetchFailure = nullptr;
};
