#include "ui/instancepages/LogPage.h"

#include "app/Application.h"
#include "instances/BaseInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFormatProxyModel.h"

#include <QVBoxLayout>

LogPage::LogPage(BaseInstance* instance, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new LogView(this);
    m_view->setObjectName(QStringLiteral("text"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setCenterOnScroll(false);
    layout->addWidget(m_view);

    m_proxy = new LogFormatProxyModel(this);
    if (Application* app = launcherApplication())
        m_proxy->setFont(LogFormatProxyModel::consoleFont(app->settings()));
    m_view->setModel(m_proxy);

    // The launch logs from its first step on, often before this page exists.
    if (instance) {
        connect(instance, &BaseInstance::launchTaskChanged, this, &LogPage::followLaunch);
        followLaunch(instance->getLaunchTask());
    }
}

void LogPage::followLaunch(const shared_qobject_ptr<LaunchTask>& launch)
{
    if (!launch)
        return;
    m_console = launch->getLogModel();
    setLogModel(m_console.get());
}

QString LogPage::displayName() const
{
    return tr("Minecraft Log");
}

QIcon LogPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("log"));
}

void LogPage::setLogModel(LogModel* model)
{
    m_proxy->setSourceModel(model);
}
