#include "ui/instancepages/InstancePageProvider.h"

#include "instances/MinecraftInstance.h"
#include "ui/dialogs/ManagedPackPage.h"
#include "ui/instancepages/LogPage.h"

InstancePageProvider::InstancePageProvider(MinecraftInstance* instance) : m_instance(instance) {}

QList<BasePage*> InstancePageProvider::getPages()
{
    return {new LogPage(m_instance), ManagedPackPage::createPage(m_instance, m_instance->getManagedPackType())};
}

QString InstancePageProvider::dialogTitle()
{
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
