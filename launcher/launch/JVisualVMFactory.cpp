/*
 * Offers VisualVM as a profiler whose program path lives in one setting. registerSettings must run
 * first, because it stores the settings pointer that createTool and the one-argument check read.
 */
#include "launch/JVisualVMFactory.h"

#include "filesystem/Paths.h"
#include "launch/JVisualVM.h"
#include "settings/SettingsObject.h"

#include <QCoreApplication>
#include <QFileInfo>

QString JVisualVMFactory::name() const
{
    return QStringLiteral("VisualVM");
}

void JVisualVMFactory::registerSettings(SettingsObject* settings)
{
    QString defaultPath = FS::ResolveExecutable(QStringLiteral("jvisualvm"));
    // The second name is tried only when the first is not found; with neither, the default stays
    // empty and check() reports "Empty path".
    if (defaultPath.isEmpty())
        defaultPath = FS::ResolveExecutable(QStringLiteral("visualvm"));
    settings->registerSetting(QStringLiteral("JVisualVMPath"), defaultPath);
    globalSettings = settings;
}

BaseExternalTool* JVisualVMFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new JVisualVM(globalSettings, instance, parent);
}

bool JVisualVMFactory::check(QString* error)
{
    return check(globalSettings->get(QStringLiteral("JVisualVMPath")).toString(), error);
}

bool JVisualVMFactory::check(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        *error = QCoreApplication::translate("JVisualVMFactory", "Empty path");
        return false;
    }
    const QFileInfo info(path);
    // Only the file name is searched, so "jvisualvm.exe" passes in whatever folder it lies.
    if (!info.isFile() || !info.isExecutable() || !info.fileName().contains(QLatin1String("visualvm"))) {
        *error = QCoreApplication::translate("JVisualVMFactory", "Invalid path to VisualVM");
        return false;
    }
    return true;
}
