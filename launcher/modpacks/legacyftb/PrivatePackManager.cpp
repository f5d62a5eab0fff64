/*
 * Keeps a set of codes in memory and mirrors it to a text file, writing only while the changed
 * mark is set.
 */
#include "modpacks/legacyftb/PrivatePackManager.h"

#include "filesystem/FileIO.h"

#include <QDebug>

namespace LegacyFTB {

PrivatePackManager::~PrivatePackManager()
{
    save();
}

void PrivatePackManager::load()
{
    const auto content = FS::read(m_fileName);
    if (!content) {
        // The changed mark stays clear, so the file the user had is not overwritten by an empty set.
        m_packCodes.clear();
        qWarning() << "Failed to read third party FTB pack codes from" << m_fileName;
        return;
    }
    const QStringList codes = QString::fromUtf8(*content).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The set drops repeated codes and keeps no order: "a", "b", "a" loads as two codes, which may
    // be saved in another order.
    m_packCodes = QSet<QString>(codes.begin(), codes.end());
    m_dirty = false;
}

void PrivatePackManager::save() const
{
    if (!m_dirty)
        return;
    const QByteArray content = packCodeList().join(QLatin1Char('\n')).toUtf8();
    if (!FS::write(m_fileName, content)) {
        // The mark stays set after a failed write, so a later save, at the latest the
        // destructor's, tries again.
        qWarning() << "Failed to write third party FTB pack codes to" << m_fileName;
        return;
    }
    m_dirty = false;
}

void PrivatePackManager::add(const QString& code)
{
    m_packCodes.insert(code);
    m_dirty = true;
}

void PrivatePackManager::remove(const QString& code)
{
    m_packCodes.remove(code);
    m_dirty = true;
}

}  // namespace LegacyFTB
