#pragma once

#include "ui/framework/BasePageProvider.h"

#include <QObject>

class MinecraftInstance;

// Stand-in for the pages of the instance window, replaced by the instance window pages' issue: the console,
// the components, the managed-pack page, the mods, pack and data pack pages, the notes, the worlds, the servers,
// the settings and the log files, in the order of the full set. The screenshots page comes with that issue.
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
