#include "app/Application.h"

#include <QMutexLocker>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

void Application::addQSavePath(const QString& path)
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    m_qsaveResources[path] += 1;
}

void Application::removeQSavePath(const QString& path)
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    auto it = m_qsaveResources.find(path);
    if (it == m_qsaveResources.end())
        return;
    if (it.value() >= 2)
        it.value() -= 1;
    else
        m_qsaveResources.erase(it);
}

bool Application::checkQSavePath(const QString& path) const
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    for (auto it = m_qsaveResources.cbegin(); it != m_qsaveResources.cend(); ++it) {
        if (it.value() > 0 && path.startsWith(it.key(), Qt::CaseSensitive))
            return true;
    }
    return false;
}

Application* launcherApplication()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}
