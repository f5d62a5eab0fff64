/*
 * Records which files an override folder holds and reads that record back from a text file. Both
 * directions find the file through listPath(). Paths are checked when they are read, so the check
 * also covers a list that was edited after it was written.
 */
#include "components/Override.h"

#include "components/RelativePath.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace Override {

namespace {

QString listPath(const QString& name, const QString& parentFolder)
{
    return FS::PathCombine(parentFolder, name + QStringLiteral(".txt"));
}

}  // namespace

void createOverrides(const QString& name, const QString& parentFolder, const QString& overridePath)
{
    const QString path = listPath(name, parentFolder);
    // An old list describes the previous version of the pack: it goes even when the new one cannot be written.
    if (QFileInfo::exists(path))
        FS::deletePath(path);

    // Each path ends with a line feed, which is what readOverrides() splits at. A folder without
    // files gives an empty list file.
    QByteArray content;
    for (const QString& file : RelativePath::regularFilesBelow(overridePath)) {
        content += file.toUtf8();
        content += '\n';
    }
    if (auto written = FS::write(path, content); !written)
        qWarning().noquote() << "Failed to write the override list:" << written.error();
}

QStringList readOverrides(const QString& name, const QString& parentFolder)
{
    const QString path = listPath(name, parentFolder);
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file" << file.fileName() << "for reading:" << file.errorString();
        return {};
    }
    QStringList entries;
    while (true) {
        // A blank line arrives as a line feed, and only the end of the file or a read error as
        // empty data. The lines "a", blank and "b" therefore give "a", "", "b" and a closing "".
        const QByteArray line = file.readLine();
        const QString entry = QString::fromUtf8(line).trimmed();
        if (entry.isEmpty() || RelativePath::staysInside(entry))
            entries.append(entry);
        else
            qWarning() << "Ignoring the override entry" << entry << "of" << path << "because it leads outside the game folder";
        if (line.isEmpty())
            break;
    }
    return entries;
}

}  // namespace Override
