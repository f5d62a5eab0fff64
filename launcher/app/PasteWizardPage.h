#pragma once

#include "app/BaseWizardPage.h"
#include "app/WizardChoice.h"

class QLabel;

// Settles paste settings of an older kind: the new default service, or the old address kept as a
// custom one of the first service type.
class PasteWizardPage : public BaseWizardPage {
    Q_OBJECT

public:
    explicit PasteWizardPage(QWidget* parent = nullptr);

    bool validatePage() override;

protected:
    void retranslate() override;

private:
    QLabel* m_explanation = nullptr;
    WizardChoice::Buttons m_choice;
};
