#include "resources/Mod.h"

Mod::Mod(const QFileInfo& file) : Resource(file)
{
    m_enabled = file.suffix() != QLatin1String("disabled");
}
