#include "ui/instancepages/InstancePageProvider.h"

#include "instances/MinecraftInstance.h"
#include "ui/dialogs/ManagedPackPage.h"
#include "ui/instancepages/LogPage.h"
#include "ui/instancepages/ServersPage.h"

InstancePageProvider::InstancePageProvider(MinecraftInstance* instance) : m_instance(instance) {}

QList<BasePage*> InstancePageProvider::getPages()
{
    return {new LogPage(m_instance), ManagedPackPage::createPage(m_instance, m_instance->getManagedPackType()),
            new ServersPage(m_instance)};
}

QString InstancePageProvider::dialogTitle()
{
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
