/*
 * Turns the copy options that are off into one regular expression, with the game folder's prefix
 * before each name.
 */
#include "instances/InstanceCopyPrefs.h"

#include <QStringList>

bool InstanceCopyPrefs::allTrue() const
{
    return copySaves && keepPlaytime && copyGameOptions && copyResPacks && copyShaderPacks && copyServers && copyMods && copyScreenshots;
}

QString InstanceCopyPrefs::getSelectedFiltersAsRegex(const QList<QString>& additionalFilters) const
{
    QStringList names;
    const QList<std::pair<bool, QStringList>> options{
        {copySaves, {"saves"}},
        {copyGameOptions, {"options.txt"}},
        {copyResPacks, {"resourcepacks", "texturepacks"}},
        {copyShaderPacks, {"shaderpacks"}},
        {copyServers, {"servers.dat", "servers.dat_old", "server-resource-packs"}},
        {copyMods, {"coremods", "mods", "config"}},
        {copyScreenshots, {"screenshots"}},
    };
    for (const auto& [copied, excluded] : options) {
        if (!copied)
            names += excluded;
    }
    names += additionalFilters;
    // The prefix alone would match every path in the game folder.
    if (names.isEmpty())
        return QString();
    const QString gameFolder = QStringLiteral("[.]?minecraft/");
    // With only copySaves and copyResPacks off this gives
    // "[.]?minecraft/saves|[.]?minecraft/resourcepacks|[.]?minecraft/texturepacks"; the join
    // repeats the prefix because "|" separates whole alternatives.
    return gameFolder + names.join(QStringLiteral("|") + gameFolder);
}
