#pragma once

#include "ui/framework/BasePage.h"
#include "utils/QObjectPtr.h"

#include <QWidget>

#include <memory>

class BaseInstance;
class LaunchTask;
class LogFormatProxyModel;
class LogModel;

namespace Ui {
class LogPage;
}

// The console of the instance's current or latest launch, in the console font and coloured by level, with
// its tools: keep updating, wrap, colour, copy, upload, clear, scroll to the bottom and find. Each new launch
// of the instance brings its own console.
class LogPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit LogPage(BaseInstance* instance, QWidget* parent = nullptr);
    ~LogPage() override;

    QString id() const override { return QStringLiteral("console"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Minecraft-Logs"); }
    void retranslate() override;

    // Shows the launch's console (none for null). A launch that existed when the page was built (initial)
    // sets the check boxes; a later one takes them.
    void setInstanceLaunchTaskChanged(shared_qobject_ptr<LaunchTask> task, bool initial);
    void UIToModelState();
    void modelStateToUI();

public Q_SLOTS:
    // The find shortcuts.
    void findActivated();
    void findNextActivated();
    void findPreviousActivated();

private Q_SLOTS:
    void on_btnPaste_clicked();
    void on_btnCopy_clicked();
    void on_btnClear_clicked();
    void on_btnBottom_clicked();
    void on_trackLogCheckbox_clicked(bool checked);
    void on_wrapCheckbox_clicked(bool checked);
    void on_colorCheckbox_clicked(bool checked);
    void on_findButton_clicked();
    void onInstanceLaunchTaskChanged(shared_qobject_ptr<LaunchTask> task);

private:
    std::unique_ptr<Ui::LogPage> ui;
    BaseInstance* m_instance;
    // The instance keeps its latest launch.
    LaunchTask* m_process = nullptr;
    LogFormatProxyModel* m_proxy;
    shared_qobject_ptr<LogModel> m_model;
};
