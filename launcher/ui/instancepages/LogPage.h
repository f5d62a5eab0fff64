#pragma once

#include "ui/framework/BasePage.h"
#include "utils/QObjectPtr.h"

#include <QWidget>

class BaseInstance;
class LaunchTask;
class LogFormatProxyModel;
class LogModel;
class LogView;

// Stand-in for the instance's console page, replaced by the other instance pages' issue: it shows the
// console of the instance's launch in a log view, in the console font and coloured by level, from the
// launch's first line on, and follows each new launch. The console's tools come with that issue.
class LogPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Shows the console of the instance's launch, the latest one while none runs.
    explicit LogPage(BaseInstance* instance, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("console"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Minecraft-Logs"); }

    // Shows this console (not owned); null shows none.
    void setLogModel(LogModel* model);

private:
    void followLaunch(const shared_qobject_ptr<LaunchTask>& launch);

    LogView* m_view;
    LogFormatProxyModel* m_proxy;
    // The console of the launch followed, kept while it is shown.
    shared_qobject_ptr<LogModel> m_console;
};
