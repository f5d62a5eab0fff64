#pragma once

#include "ui/framework/BasePageProvider.h"

#include <QObject>

class MinecraftInstance;

// The one place that decides the instance window's pages: always the same sixteen, in the order of its side
// list; a page that does not apply to the instance stays in the list unshown. The settings page wires itself
// to the global settings dialog.
class InstancePageProvider : public QObject, public BasePageProvider {
    Q_OBJECT

public:
    // The instance is not owned; the instance list owns it.
    explicit InstancePageProvider(MinecraftInstance* instance);

    // New pages without a parent, owned by the caller.
    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

private:
    MinecraftInstance* m_instance;
};
