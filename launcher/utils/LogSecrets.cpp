/*
 * Keeps the one process-wide LogSecrets pointer; installing another replaces it.
 */
#include "utils/LogSecrets.h"

namespace {

LogSecrets* g_installed = nullptr;

}  // namespace

void LogSecrets::install(LogSecrets* secrets)
{
    g_installed = secrets;
}

const LogSecrets* LogSecrets::installed()
{
    return g_installed;
}
