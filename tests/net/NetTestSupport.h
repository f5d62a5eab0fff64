#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include "FileFixtures.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "utils/GZip.h"

namespace NetTests {

using TestSupport::readFile;
using TestSupport::runToEnd;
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

// A text that gzip shrinks but cannot make trivial.
inline QByteArray numbersText(int count = 5000)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(qint64(i) * i) + ' ';
    return text;
}

// The text gzip-compressed, announced whole and cut off after half of it.
inline TestHttpServer::Reply gzipCutInHalf(const QByteArray& text = numbersText())
{
    QByteArray compressed;
    GZip::zip(text, compressed);
    return TestHttpServer::Reply::cutShort(compressed, compressed.size() / 2).withHeader("Content-Encoding", "gzip");
}

}  // namespace NetTests
