#pragma once

#include "filesystem/SavePathRegistry.h"

#include <QApplication>
#include <QHash>
#include <QMutex>

// The process's single application object. It owns the long-lived services; constructing it
// does no start-up work, so tests can make one directly.
class Application : public QApplication, public SavePathRegistry {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    void addQSavePath(const QString& path) override;
    void removeQSavePath(const QString& path) override;
    bool checkQSavePath(const QString& path) const override;

private:
    mutable QMutex m_qsaveResourcesMutex;
    QHash<QString, int> m_qsaveResources;
};

// The running application object, or null in a process whose application object is not ours.
Application* launcherApplication();
