#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

class BaseInstance;
class LogFormatProxyModel;
class LogModel;
class LogView;

// Stand-in for the instance's console page, replaced by the other instance pages' issue: it shows the
// console it is given in a log view, in the console font and coloured by level. Following each new launch
// of the instance, and the console's tools, come with that issue and the launch task's console.
class LogPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // The console of the instance comes with its launch task.
    explicit LogPage(BaseInstance* instance, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("console"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Minecraft-Logs"); }

    // Shows this console (not owned); null shows none.
    void setLogModel(LogModel* model);

private:
    LogView* m_view;
    LogFormatProxyModel* m_proxy;
};
