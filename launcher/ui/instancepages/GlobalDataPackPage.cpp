/*
 * Wraps a data packs page that can come and go while this widget stays. updateContent is the one
 * place that builds and deletes the inner page; it runs when the container is set and when either
 * setting changes. The name, icon, help, apply, open and close calls pass on to the inner page,
 * and give empty or neutral answers when there is none.
 */
#include "GlobalDataPackPage.h"

#include "DataPackPage.h"
#include "instances/MinecraftInstance.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "ui/framework/BasePageContainer.h"

#include <QVBoxLayout>

GlobalDataPackPage::GlobalDataPackPage(MinecraftInstance* instance, QWidget* parent) : QWidget(parent), m_instance(instance)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SettingsObject* settings = m_instance->settings();
    if (auto enabled = settings->getSetting(QStringLiteral("GlobalDataPacksEnabled"))) {
        // The content is renewed before the container refreshes, so that whatever it then asks of
        // this page is answered from the new state.
        connect(enabled.get(), &Setting::SettingChanged, this, [this] {
            updateContent();
            if (m_container)
                m_container->refreshContainer();
        });
    }
    if (auto path = settings->getSetting(QStringLiteral("GlobalDataPacksPath")))
        connect(path.get(), &Setting::SettingChanged, this, &GlobalDataPackPage::updateContent);
}

QString GlobalDataPackPage::displayName() const
{
    return m_page ? m_page->displayName() : QString();
}

QIcon GlobalDataPackPage::icon() const
{
    return m_page ? m_page->icon() : QIcon();
}

QString GlobalDataPackPage::helpPage() const
{
    return m_page ? m_page->helpPage() : QString();
}

bool GlobalDataPackPage::shouldDisplay() const
{
    return m_instance->settings()->get(QStringLiteral("GlobalDataPacksEnabled")).toBool();
}

bool GlobalDataPackPage::apply()
{
    return m_page ? m_page->apply() : true;
}

void GlobalDataPackPage::openedImpl()
{
    if (m_page)
        m_page->opened();
}

void GlobalDataPackPage::closedImpl()
{
    if (m_page)
        m_page->closed();
}

void GlobalDataPackPage::setParentContainer(BasePageContainer* container)
{
    // The base call comes first: updateContent needs m_container, both for isSelected and to hand
    // it to the new page.
    BasePage::setParentContainer(container);
    updateContent();
}

bool GlobalDataPackPage::isSelected() const
{
    return m_container && m_container->selectedPage() == this;
}

void GlobalDataPackPage::updateContent()
{
    // The old page goes first, through the model it was built on: the instance deletes that one later.
    if (m_page) {
        // Only a selected page has been opened, so only then is there an opening to undo before
        // the delete.
        if (isSelected())
            m_page->closed();
        m_page->apply();
        layout()->removeWidget(m_page);
        delete m_page;
        m_page = nullptr;
    }
    if (!shouldDisplay())
        return;
    DataPackFolderModel* model = m_instance->dataPackList();
    if (!model)
        return;
    m_page = new DataPackPage(m_instance, model);
    m_page->setParentContainer(m_container);
    // The swap brings no new openedImpl call to a page that is already selected, so the new inner
    // page is opened here.
    if (isSelected())
        m_page->opened();
    layout()->addWidget(m_page);
}
