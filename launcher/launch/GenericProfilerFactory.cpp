#include "launch/GenericProfilerFactory.h"

QString GenericProfilerFactory::name() const
{
    return QStringLiteral("Generic");
}

void GenericProfilerFactory::registerSettings(SettingsObject* settings)
{
    globalSettings = settings;
}

bool GenericProfilerFactory::check(QString*)
{
    return true;
}

bool GenericProfilerFactory::check(const QString&, QString*)
{
    return true;
}
