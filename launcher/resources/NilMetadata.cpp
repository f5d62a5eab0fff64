/*
 * Turns the "@nilmod" block of a style sheet into mod details; an absent property leaves its field
 * as it was made, except the version, which becomes "?".
 */
#include "resources/NilMetadata.h"

#include "resources/QDCSS.h"

namespace ModUtils {

ModDetails ReadNilModInfo(const QByteArray& contents, const QString& fileName)
{
    ModDetails details;
    const QDCSS sheet(QString::fromUtf8(contents));
    if (const auto name = sheet.get(QStringLiteral("@nilmod.name")))
        details.name = *name;
    if (const auto description = sheet.get(QStringLiteral("@nilmod.description")))
        details.description = *description;
    if (const auto authors = sheet.get(QStringLiteral("@nilmod.authors")))
        details.authors.append(*authors);
    details.version = sheet.get(QStringLiteral("@nilmod.version")).value_or(QStringLiteral("?"));
    // The id comes from the entry name alone: "foo.nilmod.css" gives "foo".
    details.modId = QString(fileName).remove(QStringLiteral(".nilmod.css"));
    return details;
}

}  // namespace ModUtils
