#include "ui/instancepages/LogPage.h"

#include "app/Application.h"
#include "launch/LogModel.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFormatProxyModel.h"

#include <QVBoxLayout>

LogPage::LogPage(BaseInstance*, QWidget* parent) : QWidget(parent)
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
