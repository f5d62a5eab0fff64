/*
 * Stores the id, name and picture path given to a pack.
 */
#include "themes/CatPack.h"

CatPack::CatPack(const QString& id, const QString& name, const QString& path) : m_id(id), m_name(name), m_path(path) {}
