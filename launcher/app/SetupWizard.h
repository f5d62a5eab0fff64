#pragma once

#include <QWizard>

class BaseWizardPage;
class SettingsObject;
class ThemeManager;

// The Quick Setup wizard shown at start-up when some global setting still needs the user's answer; it
// holds only the pages that are needed, each storing its answers when the user leaves it.
class SetupWizard : public QWizard {
    Q_OBJECT

public:
    explicit SetupWizard(QWidget* parent = nullptr);

    // Shows the wizard with the pages some setting still needs, after applying a theme that exists;
    // false when no setting needs the user's answer.
    static bool showWhenNeeded(SettingsObject* settings, ThemeManager* themes);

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
