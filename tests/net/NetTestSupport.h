#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include "FileFixtures.h"
#include "TaskFixtures.h"

namespace NetTests {

using TestSupport::runToEnd;
using TestSupport::readFile;
using TestSupport::writeFile;

// Lower-case hexadecimal MD5, as the download cache records it.
inline QString md5Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// Every entry of the folder, hidden ones included (left-over temporary files show up here).
inline QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace NetTests
