#pragma once

#include "ui/framework/BasePageProvider.h"

#include <QDialog>
#include <QString>

class BasePage;
class InstallLoaderPage;
class PackProfile;
class PageContainer;
class QDialogButtonBox;

// Installs, replaces or re-enables one mod loader of an instance: one page per loader that comes as a
// component. OK first settles conflicts with enabled components, asking about each, then sets the
// chosen version and resolves the component list.
class InstallLoaderDialog : public QDialog, public BasePageProvider {
    Q_OBJECT

public:
    // The uid selects a loader's page (empty or unknown: the first). The profile is not owned.
    InstallLoaderDialog(PackProfile* profile, const QString& uid, QWidget* parent = nullptr);

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

    void validate(BasePage* page);
    // False when the user cancelled a question.
    bool resolveLoaderConflicts(InstallLoaderPage* page);
    void done(int result) override;

private:
    PackProfile* m_profile;
    PageContainer* m_container = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
