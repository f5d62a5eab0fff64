#pragma once

#include "ui/framework/BasePageProvider.h"

#include <QObject>

class MinecraftInstance;

// Stand-in for the pages of the instance window, replaced by the other instance pages' issue: the console
// first, then the managed-pack page and the servers page. The content, settings and other pages come with
// that issue.
class InstancePageProvider : public QObject, public BasePageProvider {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit InstancePageProvider(MinecraftInstance* instance);

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

private:
    MinecraftInstance* m_instance;
};
