/*
 * Keeps the format that a parse task finds under a lock; a record counts as invalid until one
 * succeeds.
 */
#include "resources/ShaderPack.h"

#include <QMutexLocker>

void ShaderPack::setPackFormat(ShaderPackFormat format)
{
    QMutexLocker locker(&m_lock);
    m_format = format;
}

ShaderPackFormat ShaderPack::packFormat() const
{
    QMutexLocker locker(&m_lock);
    return m_format;
}

bool ShaderPack::valid() const
{
    return packFormat() != ShaderPackFormat::INVALID;
}
