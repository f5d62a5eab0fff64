#include "themes/IconTheme.h"

#include <QFileInfo>
#include <QSettings>

IconTheme::IconTheme(const QString& id, const QString& path) : m_id(id), m_path(path) {}

bool IconTheme::load()
{
    const QString index = m_path + QStringLiteral("/index.theme");
    if (!QFileInfo::exists(index))
        return false;
    m_name = QSettings(index, QSettings::IniFormat).value(QStringLiteral("Icon Theme/Name")).toString();
    return !m_name.isEmpty();
}
