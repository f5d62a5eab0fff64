#pragma once

#include <QWizard>

class BaseWizardPage;

// The Quick Setup wizard shown at start-up when some global setting still needs the user's answer; it
// holds only the pages that are needed, each storing its answers when the user leaves it.
class SetupWizard : public QWizard {
    Q_OBJECT

public:
    explicit SetupWizard(QWidget* parent = nullptr);

    BaseWizardPage* getBasePage(int id);
    BaseWizardPage* getCurrentBasePage();

public Q_SLOTS:
    // Sets up the button row for the page that became current.
    void pageChanged(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
