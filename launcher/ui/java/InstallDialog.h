#pragma once

#include <QDialog>
#include <QString>

#include "tasks/Task.h"
#include "ui/framework/BasePageProvider.h"

class MinecraftInstance;
class PageContainer;
class QDialogButtonBox;

namespace Java {

// Downloads a managed Java runtime into the managed Java folder: one page per vendor, each with its
// major versions beside the runtimes of the chosen major. "Recommended" narrows the majors to those the
// instance's game needs (without an instance, to those the game vendor ships).
class InstallDialog final : public QDialog, private BasePageProvider {
    Q_OBJECT

public:
    // The uid names the vendor page shown first; an empty one shows the first page.
    explicit InstallDialog(const QString& uid = QString(), MinecraftInstance* instance = nullptr, QWidget* parent = nullptr);

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

    // "Download" is enabled exactly while the page has a downloadable runtime selected.
    void validate(BasePage* page);
    // Accepting downloads the selected runtime behind a progress dialog; without one the dialog stays.
    void done(int result) override;

private:
    PageContainer* m_container;
    QDialogButtonBox* m_buttons;
    // The load of the game vendor's majors, kept while it runs.
    Task::Ptr m_recommendedLoad;
};

}  // namespace Java
