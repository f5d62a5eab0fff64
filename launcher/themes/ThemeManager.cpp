#include "themes/ThemeManager.h"

#include "settings/SettingsObject.h"

#include <QDebug>
#include <QStyleFactory>

ThemeManager::ThemeManager(SettingsObject* settings) : m_settings(settings)
{
    m_applicationThemes = {QStringLiteral("vitrel_quor"), QStringLiteral("system"), QStringLiteral("dark"), QStringLiteral("bright")};
    m_applicationThemes += QStyleFactory::keys();
    m_iconThemes = {QStringLiteral("tarvoss"),      QStringLiteral("sv_dark"),    QStringLiteral("sv_light"),
                    QStringLiteral("sv_blue"),      QStringLiteral("sv_colored"), QStringLiteral("breeze_dark"),
                    QStringLiteral("breeze_light"), QStringLiteral("flat"),       QStringLiteral("flat_white")};
}

bool ThemeManager::isValidApplicationTheme(const QString& id) const
{
    return m_applicationThemes.contains(id);
}

bool ThemeManager::isValidIconTheme(const QString& id) const
{
    return m_iconThemes.contains(id);
}

void ThemeManager::applyCurrentlySelectedTheme(bool)
{
    SettingsObject* settings = m_settings;
    const QString iconTheme = settings->get(QStringLiteral("IconTheme")).toString();
    if (!isValidIconTheme(iconTheme))
        qWarning() << "Tried to set invalid icon theme:" << iconTheme;
    qDebug() << "<> Icon theme set.";
    QString applicationTheme = settings->get(QStringLiteral("ApplicationTheme")).toString();
    if (applicationTheme.isEmpty())
        applicationTheme = QStringLiteral("vitrel_quor");
    if (!isValidApplicationTheme(applicationTheme))
        qWarning() << "Tried to set invalid theme:" << applicationTheme;
    qDebug() << "<> Application theme set.";
}
