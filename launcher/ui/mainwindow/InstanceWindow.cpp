#include "ui/mainwindow/InstanceWindow.h"

#include "app/buildconfig/BuildConfig.h"
#include "instances/MinecraftInstance.h"

#include <QCloseEvent>
#include <QLabel>

InstanceWindow::InstanceWindow(MinecraftInstance* instance, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("InstanceWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1: %2").arg(BuildConfig.launcherDisplayName, instance->id()));
    auto* label = new QLabel(instance->id(), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
    connect(instance, &BaseInstance::statusChanged, this, [this](BaseInstance::Status, BaseInstance::Status now) {
        if (now == BaseInstance::Status::Gone)
            close();
    });
    show();
}

bool InstanceWindow::saveAll()
{
    return true;
}

bool InstanceWindow::selectPage(QString pageId)
{
    m_selectedPageId = std::move(pageId);
    return true;
}

QString InstanceWindow::selectedPageId() const
{
    return m_selectedPageId;
}

void InstanceWindow::closeEvent(QCloseEvent* event)
{
    emit isClosing();
    event->accept();
}
