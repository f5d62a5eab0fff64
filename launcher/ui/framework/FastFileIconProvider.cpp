/*
 * Chooses the icon by whether the entry is a link and whether it is a folder; isDir follows
 * symbolic links, so one to a folder gets the folder link icon.
 */
#include "ui/framework/FastFileIconProvider.h"

#include <QApplication>
#include <QStyle>

QIcon FastFileIconProvider::icon(const QFileInfo& info) const
{
    QStyle* style = QApplication::style();
    const bool link = info.isSymbolicLink() || info.isAlias() || info.isShortcut();
    if (link)
        return style->standardIcon(info.isDir() ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon);
    return style->standardIcon(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}
