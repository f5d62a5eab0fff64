/*
 * Reads the console limits from the settings object it is given.
 */
#include "launch/ConsoleSettings.h"

#include "settings/Setting.h"
#include "settings/SettingsObject.h"

#include <QDebug>

int getConsoleMaxLines(SettingsObject* settings)
{
    const QString key = QStringLiteral("ConsoleMaxLines");
    bool ok = false;
    const int lines = settings->get(key).toInt(&ok);
    if (ok)
        return lines;
    const auto setting = settings->getSetting(key);
    // 100000 applies only when getSetting finds no such setting; a default that is itself no
    // number gives 0.
    const int fallback = setting ? setting->defValue().toInt() : 100000;
    qWarning() << "ConsoleMaxLines has nonsensical value, defaulting to" << fallback;
    return fallback;
}

bool shouldStopOnConsoleOverflow(SettingsObject* settings)
{
    return settings->get(QStringLiteral("ConsoleOverflowStop")).toBool();
}
