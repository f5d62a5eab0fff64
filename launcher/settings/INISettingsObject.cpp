/*
 * Connects settings to an INIFile held in memory: reads look a setting's keys up in the map, and
 * changes alter the map and then ask for a save. While saving is suspended, doSave only notes that
 * one is due, and the last resumeSave carries it out. A file that exists but failed to load blocks
 * saving.
 */
#include "settings/INISettingsObject.h"

#include "settings/Setting.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// The first path, after copying the first older file that exists to it when it is missing itself.
QString adoptOlderFile(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    const QString& primary = paths.first();
    // The primary path is checked first, so an existing one ends the search without a copy.
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        if (path != primary) {
            QFile::copy(path, primary);
            qDebug() << "Copied settings from" << path << "to" << primary;
        }
        break;
    }
    return primary;
}

}  // namespace

INISettingsObject::INISettingsObject(QStringList paths, QObject* parent) : INISettingsObject(adoptOlderFile(paths), parent) {}

INISettingsObject::INISettingsObject(QString path, QObject* parent) : SettingsObject(parent), m_filePath(std::move(path))
{
    load();
}

bool INISettingsObject::load()
{
    // An empty path means settings kept in memory only; save makes the same check.
    if (m_filePath.isEmpty())
        return false;
    if (m_ini.loadFile(m_filePath)) {
        m_unloadedFile = false;
        return true;
    }
    if (QFileInfo::exists(m_filePath)) {
        m_unloadedFile = true;
        qCritical() << "Settings file" << m_filePath << "could not be loaded; it is left as it is and changes are not saved to it";
    }
    return false;
}

bool INISettingsObject::reload()
{
    if (!load())
        return false;
    // The values this stores (defaults among them) are written with the next save for another reason.
    const bool pending = m_savePending;
    // Raising the count makes doSave merely set m_savePending during the base reload; the old flag
    // is then restored, so a save that was due before stays due.
    ++m_saveSuspensions;
    SettingsObject::reload();
    --m_saveSuspensions;
    m_savePending = pending;
    return true;
}

void INISettingsObject::suspendSave()
{
    ++m_saveSuspensions;
}

void INISettingsObject::resumeSave()
{
    // A surplus call leaves the count at zero instead of making it negative.
    if (m_saveSuspensions > 0)
        --m_saveSuspensions;
    if (m_saveSuspensions == 0 && m_savePending)
        save();
}

QString INISettingsObject::filePath() const
{
    return m_filePath;
}

void INISettingsObject::setFilePath(const QString& filePath)
{
    m_filePath = filePath;
}

void INISettingsObject::changeSetting(const Setting& setting, QVariant value)
{
    if (!contains(setting.id()))
        return;
    const QStringList keys = setting.configKeys();
    if (value.isValid()) {
        // The value moves to the first key, so the list must not be empty. Older keys are dropped,
        // leaving one stored copy.
        m_ini.set(keys.first(), std::move(value));
        removeKeys(keys.mid(1));
    } else {
        removeKeys(keys);
    }
    doSave();
}

void INISettingsObject::resetSetting(const Setting& setting)
{
    if (!contains(setting.id()))
        return;
    removeKeys(setting.configKeys());
    doSave();
}

QVariant INISettingsObject::retrieveValue(const Setting& setting)
{
    if (!contains(setting.id()))
        return QVariant();
    // Keys are tried in order, so a value under the first key wins over one left under an older
    // key.
    for (const QString& key : setting.configKeys()) {
        auto it = m_ini.constFind(key);
        if (it != m_ini.cend())
            return it.value();
    }
    return QVariant();
}

void INISettingsObject::doSave()
{
    if (m_saveSuspensions > 0) {
        m_savePending = true;
        return;
    }
    save();
}

void INISettingsObject::save()
{
    if (m_filePath.isEmpty())
        return;
    // The existence test lifts the block once the unreadable file is gone; a successful save then
    // clears the flag.
    if (m_unloadedFile && QFileInfo::exists(m_filePath)) {
        qWarning() << "Not saving INI settings to" << m_filePath << "because the file could not be loaded";
        return;
    }
    qDebug() << "Saving INI settings to" << m_filePath;
    if (m_ini.saveFile(m_filePath))
        m_unloadedFile = false;
}

void INISettingsObject::removeKeys(const QStringList& keys)
{
    for (const QString& key : keys)
        m_ini.remove(key);
}
