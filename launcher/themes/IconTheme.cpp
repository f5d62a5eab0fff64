/*
 * Represents an icon theme folder by an id and a path given from outside and a display name read
 * from disk. Construction touches no file, so the name stays empty until load has run, and a
 * caller should use the object only when load returned true.
 */
#include "themes/IconTheme.h"

#include <QFileInfo>
#include <QSettings>

IconTheme::IconTheme(QString id, QString path) : m_id(std::move(id)), m_path(std::move(path)) {}

// Fails when the index file is missing and also when it gives no name, so success guarantees a
// non-empty name().
bool IconTheme::load()
{
    const QString index = m_path + QStringLiteral("/index.theme");
    // Checked first because QSettings accepts a path without a file and would simply hold no
    // values.
    if (!QFileInfo::exists(index))
        return false;
    QSettings settings(index, QSettings::IniFormat);
    // The part before the slash is the section, so this reads Name under [Icon Theme]. An unquoted
    // "Blue, Large" arrives as the list "Blue" and "Large" and is joined back to "Blue, Large"; a
    // value without commas arrives as a plain string.
    const QVariant name = settings.value(QStringLiteral("Icon Theme/Name"));
    // The INI reader splits a value at its commas.
    m_name = name.typeId() == QMetaType::QStringList ? name.toStringList().join(QStringLiteral(", ")) : name.toString();
    return !m_name.isEmpty();
}

QString IconTheme::id() const
{
    return m_id;
}

QString IconTheme::path() const
{
    return m_path;
}

QString IconTheme::name() const
{
    return m_name;
}
