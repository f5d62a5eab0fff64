#include "services/PasteUpload.h"

#include <array>

namespace PasteUpload {

namespace {

struct PasteService {
    const char* displayName;
    const char* defaultBase;
    const char* endpointPath;
};

constexpr std::array<PasteService, 4> g_PasteTypes{{
    {"0x0.st", "https://0x0.st", ""},
    {"hastebin", "https://hst.sh", "/documents"},
    {"paste.gg", "https://paste.gg", "/api/v1/pastes"},
    {"mclo.gs", "https://api.mclo.gs", "/1/log"},
}};

const PasteService* service(quint8 kind)
{
    return kind < g_PasteTypes.size() ? &g_PasteTypes[kind] : nullptr;
}

}  // namespace

QString Type::displayName() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->displayName) : QString();
}

QString Type::defaultBase() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->defaultBase) : QString();
}

QString Type::endpointPath() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->endpointPath) : QString();
}

}  // namespace PasteUpload
