/*
 * Creates GenericProfiler tools; both checks accept whatever they are given and leave the error
 * text untouched.
 */
#include "launch/GenericProfilerFactory.h"

#include "launch/GenericProfiler.h"

QString GenericProfilerFactory::name() const
{
    return QStringLiteral("Generic");
}

void GenericProfilerFactory::registerSettings(SettingsObject* settings)
{
    // Kept for createTool, so this has to run before a tool is created.
    globalSettings = settings;
}

BaseExternalTool* GenericProfilerFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new GenericProfiler(globalSettings, instance, parent);
}

bool GenericProfilerFactory::check(QString*)
{
    return true;
}

bool GenericProfilerFactory::check(const QString&, QString*)
{
    return true;
}
