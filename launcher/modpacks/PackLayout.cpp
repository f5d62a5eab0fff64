/*
 * Decides which entries of a pack archive are imported, and words the warning about the others.
 * The two factories fill three lists for their format: exact files, folders taken whole, and root
 * names to pass over silently. takes reads the first two, leftOutWarning only the third.
 */
#include "modpacks/PackLayout.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

PackLayout::PackLayout(QStringList files, QStringList folders, QStringList unused)
    : m_files(std::move(files)), m_folders(std::move(folders)), m_unused(std::move(unused))
{
}

PackLayout PackLayout::modrinth()
{
    return PackLayout({QStringLiteral("modrinth.index.json")}, {QStringLiteral("overrides"), QStringLiteral("client-overrides")},
                      {QStringLiteral("server-overrides")});
}

PackLayout PackLayout::curseForge(const QString& overrides)
{
    // Entry paths come cleaned; one that leads elsewhere is refused by the creation.
    const QStringList folders = overrides.isEmpty() ? QStringList() : QStringList{QDir::cleanPath(overrides)};
    return PackLayout({QStringLiteral("manifest.json")}, folders, {QStringLiteral("modlist.html")});
}

bool PackLayout::takes(const QString& path) const
{
    if (m_files.contains(path))
        return true;
    // The slash is added before comparing, so "overrides/config/a.txt" is taken but
    // "overrides-old/a.txt" is not.
    return std::any_of(m_folders.cbegin(), m_folders.cend(),
                       [&path](const QString& folder) { return path == folder || path.startsWith(folder + QLatin1Char('/')); });
}

QString PackLayout::leftOutWarning(const QStringList& leftOut) const
{
    QStringList names;
    for (const QString& path : leftOut) {
        // Only the first path segment is reported, and once: "extra/a.txt" and "extra/b.txt"
        // together give "extra".
        const QString name = path.section(QLatin1Char('/'), 0, 0);
        if (!names.contains(name) && !m_unused.contains(name))
            names.append(name);
    }
    if (names.isEmpty())
        return QString();
    return QCoreApplication::translate("PackLayout", "The pack's archive holds entries its format does not define; they were left out: %1")
        .arg(names.join(QStringLiteral(", ")));
}
