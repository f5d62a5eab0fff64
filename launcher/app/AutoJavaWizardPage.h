#pragma once

#include "app/BaseWizardPage.h"
#include "app/WizardChoice.h"

class QLabel;

// Asks once whether the program may download and choose Java by itself.
class AutoJavaWizardPage : public BaseWizardPage {
    Q_OBJECT

public:
    explicit AutoJavaWizardPage(QWidget* parent = nullptr);

    bool validatePage() override;

protected:
    void retranslate() override;

private:
    QLabel* m_heading = nullptr;
    QLabel* m_question = nullptr;
    WizardChoice::Buttons m_choice;
};
