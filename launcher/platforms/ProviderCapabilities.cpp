/*
 * Maps a provider to its fixed names and hash algorithms through independent switches that share
 * no state, so a new provider needs a case in each of them.
 */
#include "platforms/ProviderCapabilities.h"

namespace ModPlatform::ProviderCapabilities {

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* name(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::MODRINTH:
            return "modrinth";
        case ResourceProvider::FLAME:
            return "curseforge";
    }
    // Reached only when no case matches; check for null before using the result as a C string.
    return nullptr;
}

QString readableName(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::MODRINTH:
            return QStringLiteral("Modrinth");
        case ResourceProvider::FLAME:
            return QStringLiteral("CurseForge");
    }
    return {};
}

// List order carries the preference: taking the first entry gives sha512 for Modrinth but sha1 for
// CurseForge.
QStringList hashType(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::MODRINTH:
            return {QStringLiteral("sha512"), QStringLiteral("sha1")};
        case ResourceProvider::FLAME:
            // murmur2 is the file fingerprint; the others are digests that file records may carry.
            return {QStringLiteral("sha1"), QStringLiteral("md5"), QStringLiteral("murmur2")};
    }
    return {};
}

}  // namespace ModPlatform::ProviderCapabilities
