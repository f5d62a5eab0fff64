#include "modpacks/ExtractedPack.h"

#include "tasks/Task.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ExtractedPack {

void fixPermissions(Task& task, const QString& root)
{
    qDebug() << "Fixing permissions for extracted pack files...";
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        QFile::Permissions wanted = QFile::ReadOwner | QFile::WriteOwner;
        if (entry.isDir())
            wanted |= QFile::ExeOwner;
        const QFile::Permissions current = entry.permissions();
        if ((current & wanted) == wanted)
            continue;
        if (QFile::setPermissions(entry.filePath(), current | wanted))
            qDebug() << "Fixed" << entry.filePath();
        else
            task.logWarning(QCoreApplication::translate("InstanceTask", "Could not fix permissions for %1").arg(entry.filePath()));
    }
}

}  // namespace ExtractedPack
