#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Gzip (RFC 1952) over zlib: whole buffers, or a file streamed in small pieces.
namespace GZip {

// zlib counts buffer sizes in 32 bits; zip and unzip refuse data beyond this size instead of wrapping.
inline constexpr qsizetype MaxBufferSize = 0xFFFFFFFF;

// Compresses input into a gzip stream; an empty input gives an empty output.
bool zip(const QByteArray& input, QByteArray& output);

// Decompresses the first gzip member of input; fails when the result would grow past maxOutputSize,
// so a small file cannot expand without bound.
bool unzip(const QByteArray& input, QByteArray& output, qsizetype maxOutputSize = MaxBufferSize);

// Decompresses source from its current position, handing every piece (at most 16384 bytes, possibly empty)
// to handleBlock, which returns false to stop early. Returns an empty text on success, else the reason.
QString readGzFileByBlocks(QFile* source, const std::function<bool(const QByteArray&)>& handleBlock);

}  // namespace GZip
