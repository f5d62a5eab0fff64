#include "instances/BaseInstance.h"

#include "launch/LaunchController.h"
#include "settings/SettingsObject.h"

#include <QFileInfo>

BaseInstance::BaseInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : m_rootDir(rootDir), m_settings(std::move(settings)), m_globalSettings(globalSettings)
{
}

BaseInstance::~BaseInstance() = default;

QString BaseInstance::id() const
{
    return QFileInfo(m_rootDir).fileName();
}

QString BaseInstance::instanceRoot() const
{
    return m_rootDir;
}

SettingsObject* BaseInstance::settings()
{
    return m_settings.get();
}

bool BaseInstance::isRunning() const
{
    return m_isRunning;
}

void BaseInstance::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit runningStatusChanged(running);
}

bool BaseInstance::canLaunch() const
{
    return !isRunning();
}

LaunchController* BaseInstance::launchController() const
{
    return m_launchController.get();
}

void BaseInstance::setLaunchController(std::unique_ptr<LaunchController> controller)
{
    if (m_launchController)
        m_launchController.release()->deleteLater();
    m_launchController = std::move(controller);
}

QWidget* BaseInstance::instanceWindow() const
{
    return m_instanceWindow;
}

void BaseInstance::setInstanceWindow(QWidget* window)
{
    m_instanceWindow = window;
}

SettingsObject* BaseInstance::globalSettings() const
{
    return m_globalSettings;
}
