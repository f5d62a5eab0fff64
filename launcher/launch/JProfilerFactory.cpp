/*
 * Registers JProfiler's path and port, creates the tool and judges whether a folder holds an
 * installation. registerSettings must run first, since it sets the globalSettings that createTool
 * and the check of the configured path use.
 */
#include "launch/JProfilerFactory.h"

#include "launch/JProfiler.h"
#include "settings/SettingsObject.h"

#include <QCoreApplication>
#include <QDir>

QString JProfilerFactory::name() const
{
    return QStringLiteral("JProfiler");
}

void JProfilerFactory::registerSettings(SettingsObject* settings)
{
    settings->registerSetting(QStringLiteral("JProfilerPath"));
    settings->registerSetting(QStringLiteral("JProfilerPort"), 42042);
    globalSettings = settings;
}

BaseExternalTool* JProfilerFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new JProfiler(globalSettings, instance, parent);
}

bool JProfilerFactory::check(QString* error)
{
    return check(globalSettings->get(QStringLiteral("JProfilerPath")).toString(), error);
}

bool JProfilerFactory::check(const QString& path, QString* error)
{
    // Tested first, because QDir takes an empty path as the current directory, which would pass
    // the test for existence.
    if (path.isEmpty()) {
        *error = QCoreApplication::translate("JProfilerFactory", "Empty path");
        return false;
    }
    const QDir dir(path);
    if (!dir.exists()) {
        *error = QCoreApplication::translate("JProfilerFactory", "Path does not exist");
        return false;
    }
    // Either launcher name will do on any platform, but the agent jar is required as well.
    const bool hasLauncher = dir.exists(QStringLiteral("bin/jprofiler")) || dir.exists(QStringLiteral("bin/jprofiler.exe"));
    if (!hasLauncher || !dir.exists(QStringLiteral("bin/agent.jar"))) {
        *error = QCoreApplication::translate("JProfilerFactory", "Invalid JProfiler install");
        return false;
    }
    return true;
}
