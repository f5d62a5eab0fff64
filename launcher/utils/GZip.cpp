/*
 * Drives zlib in two ways. zip and unzip work on whole buffers: they write into an output array
 * that grows as it fills and is cut to the real length at the end. readGzFileByBlocks instead
 * passes fixed-size chunks through inf to a callback and turns the resulting zlib code into text.
 */
#include "utils/GZip.h"

#include <QFile>
#include <QObject>

#include <zlib.h>

#include <algorithm>

namespace {

// Window bits 15 plus 16: gzip header and trailer instead of the zlib wrapper.
constexpr int GzipWindowBits = 15 + 16;
constexpr qsizetype FileChunk = 16384;

// Grows output by doubling, never past limit; false when it is already there.
bool growOutput(QByteArray& output, qsizetype limit)
{
    if (output.size() >= limit)
        return false;
    // A 3-byte buffer grows to 1024, then 2048; with a limit of 1500 it goes from 1024 to 1500,
    // and the next call returns false.
    output.resize(std::min(limit, std::max<qsizetype>(output.size() * 2, 1024)));
    return true;
}

// Must run again after each resize, which may move the data and leave next_out pointing at freed
// memory.
void pointOutput(z_stream& stream, QByteArray& output)
{
    stream.next_out = reinterpret_cast<Bytef*>(output.data()) + stream.total_out;
    stream.avail_out = static_cast<uInt>(output.size() - static_cast<qsizetype>(stream.total_out));
}

int inf(QFile* source, const std::function<bool(const QByteArray&)>& handleBlock)
{
    z_stream stream{};
    int ret = inflateInit2(&stream, GzipWindowBits);
    if (ret != Z_OK)
        return ret;
    unsigned char in[FileChunk];
    unsigned char out[FileChunk];
    // Every exit after a successful init goes through this, so zlib's state is freed once.
    auto end = [&stream](int code) {
        inflateEnd(&stream);
        return code;
    };
    do {
        const qint64 read = source->read(reinterpret_cast<char*>(in), FileChunk);
        if (read < 0)
            return end(Z_ERRNO);
        // The file ended before the gzip stream did, which covers a truncated file and an empty
        // one.
        if (read == 0)
            return end(Z_DATA_ERROR);
        stream.avail_in = static_cast<uInt>(read);
        stream.next_in = in;
        do {
            stream.avail_out = FileChunk;
            stream.next_out = out;
            ret = inflate(&stream, Z_NO_FLUSH);
            if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR)
                return end(ret == Z_NEED_DICT ? Z_DATA_ERROR : ret);
            // A full chunk makes the loop ask again without new input, as zlib may hold more
            // output. If it holds none, have is 0 and the callback gets an empty piece.
            const qsizetype have = FileChunk - stream.avail_out;
            // Stopping early returns Z_OK, so the caller cannot tell it from a complete read.
            if (!handleBlock(QByteArray(reinterpret_cast<const char*>(out), have)))
                return end(Z_OK);
        } while (stream.avail_out == 0);
    } while (ret != Z_STREAM_END);
    return end(Z_OK);
}

QString zerr(int code)
{
    switch (code) {
        case Z_ERRNO:
            return QObject::tr("error handling file");
        case Z_STREAM_ERROR:
            return QObject::tr("invalid compression level");
        case Z_DATA_ERROR:
            return QObject::tr("invalid or incomplete deflate data");
        case Z_MEM_ERROR:
            return QObject::tr("out of memory");
        case Z_VERSION_ERROR:
            return QObject::tr("zlib version mismatch!");
        // Z_OK lands here and gives the empty text that means success; a new error code returned
        // by inf needs its own case.
        default:
            return {};
    }
}

}  // namespace

namespace GZip {

bool zip(const QByteArray& input, QByteArray& output)
{
    output.clear();
    if (input.isEmpty())
        return true;
    if (input.size() > MaxBufferSize)
        return false;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    // A first guess only: one input byte compresses to more than one, so the first pass fills the
    // buffer and the second grows it to 1024.
    output.resize(input.size());
    int ret = Z_OK;
    do {
        if (static_cast<qsizetype>(stream.total_out) >= output.size() && !growOutput(output, MaxBufferSize)) {
            deflateEnd(&stream);
            return false;
        }
        pointOutput(stream, output);
        // With Z_FINISH, Z_OK means the output ran out of room, so the loop grows it and continues
        // until Z_STREAM_END.
        ret = deflate(&stream, Z_FINISH);
    } while (ret == Z_OK);
    output.resize(static_cast<qsizetype>(stream.total_out));
    // deflateEnd stands first so that it runs whatever ret is.
    return deflateEnd(&stream) == Z_OK && ret == Z_STREAM_END;
}

bool unzip(const QByteArray& input, QByteArray& output, qsizetype maxOutputSize)
{
    output.clear();
    if (input.isEmpty())
        return true;
    const qsizetype limit = std::min(maxOutputSize, MaxBufferSize);
    if (input.size() > MaxBufferSize)
        return false;
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK)
        return false;
    output.resize(std::min(input.size(), limit));
    while (true) {
        // At the limit inflate still gets one call without room: the trailer may be all that is left.
        const bool atLimit = static_cast<qsizetype>(stream.total_out) >= output.size() && !growOutput(output, limit);
        pointOutput(stream, output);
        const int ret = inflate(&stream, Z_SYNC_FLUSH);
        if (ret == Z_STREAM_END) {
            output.resize(static_cast<qsizetype>(stream.total_out));
            return inflateEnd(&stream) == Z_OK;
        }
        // Input that breaks off ends here too: without input left, inflate makes no progress and
        // returns Z_BUF_ERROR. On failure output may hold partial data, so callers must check the
        // return value.
        if (ret != Z_OK || atLimit)
            break;
    }
    inflateEnd(&stream);
    return false;
}

QString readGzFileByBlocks(QFile* source, const std::function<bool(const QByteArray&)>& handleBlock)
{
    return zerr(inf(source, handleBlock));
}

}  // namespace GZip
