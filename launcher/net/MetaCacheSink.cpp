/*
 * Adds cache bookkeeping to a file download. FileSink calls initCache before the request, where a
 * fresh entry ends the job without a transfer and a stale one may make the request conditional.
 * After validation and storing it calls finalizeCache, which fills the entry from the reply
 * headers and hands it to the metadata cache.
 */
#include "net/MetaCacheSink.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>

#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetLogging.h"
#include "net/NetUtils.h"

namespace Net {

namespace {
// Without any freshness information a file is trusted for a week.
constexpr qint64 defaultMaxAge = 604800;
}  // namespace

// The base class is initialised first, so the path is read before the entry is moved away. The
// sink takes ownership of md5; the caller must not delete it.
MetaCacheSink::MetaCacheSink(MetaEntry::Ptr entry, ChecksumValidator* md5, bool isEternal)
    : FileSink(entry->getFullPath()), m_entry(std::move(entry)), m_md5Node(md5), m_isEternal(isEternal)
{
    addValidator(std::shared_ptr<Validator>(md5));
}

std::expected<Sink::InitState, QString> MetaCacheSink::initCache(QNetworkRequest& request)
{
    // An entry of an unknown base has no folder: its file would land wherever the program runs.
    if (m_entry->basePath.isEmpty())
        return std::unexpected(
            QStringLiteral("Cannot download %1 into the unknown cache base %2").arg(m_entry->relativePath, m_entry->baseId));
    if (!m_entry->stale)
        return InitState::Succeeded;
    // A 304 answer brings no body, so the request is conditional only when there is a file to
    // keep.
    if (hasLocalData()) {
        if (!m_entry->remoteChangedTimestamp.isEmpty())
            request.setRawHeader("If-Modified-Since", m_entry->remoteChangedTimestamp.toLatin1());
        if (!m_entry->etag.isEmpty())
            request.setRawHeader("If-None-Match", m_entry->etag.toLatin1());
    }
    return InitState::Running;
}

// Seconds of lifetime from now; Cache-Control wins over Expires. "public, max-age=3600" gives
// 3600, "no-cache" gives 0, and a past Expires date gives a negative number, which resolveEntry
// treats as expired.
qint64 MetaCacheSink::maxAgeFrom(QNetworkReply& reply) const
{
    if (reply.hasRawHeader("Cache-Control")) {
        const QString value = QString::fromLatin1(reply.rawHeader("Cache-Control"));
        qCDebug(taskMetaCacheLogC) << "Parsing 'Cache-Control' header with" << value;
        static const QRegularExpression maxAge(QStringLiteral("max-age=([0-9]+)"));
        const auto match = maxAge.match(value);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    }
    if (reply.hasRawHeader("Expires")) {
        const QString value = QString::fromLatin1(reply.rawHeader("Expires"));
        qCDebug(taskMetaCacheLogC) << "Parsing 'Expires' header with" << value;
        const QDateTime expires = parseHttpDate(value);
        // An unreadable date counts as already expired.
        if (!expires.isValid())
            return 0;
        return expires.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
    }
    return defaultMaxAge;
}

std::expected<void, QString> MetaCacheSink::finalizeCache(QNetworkReply& reply)
{
    // After a 304 nothing was written, and the old checksum still describes the file.
    if (wroteAnyData())
        m_entry->md5sum = QString::fromLatin1(m_md5Node->result().toHex());
    m_entry->etag = QString::fromLatin1(reply.rawHeader("ETag"));
    if (reply.hasRawHeader("Last-Modified"))
        m_entry->remoteChangedTimestamp = QString::fromLatin1(reply.rawHeader("Last-Modified"));
    // resolveEntry compares this exact time, and a match spares it the hashing.
    m_entry->localChangedTimestamp = QFileInfo(filename()).lastModified().toMSecsSinceEpoch();

    if (m_isEternal) {
        qCDebug(taskMetaCacheLogC) << "Adding eternal cache entry:" << m_entry->getFullPath();
        m_entry->eternal = true;
    } else {
        m_entry->maxAge = maxAgeFrom(reply);
    }

    // Clears the age left from an earlier download. An Age of 600 with max-age 3600 leaves 3000
    // seconds.
    m_entry->currentAge = 0;
    if (reply.hasRawHeader("Age")) {
        const QByteArray age = reply.rawHeader("Age");
        qCDebug(taskMetaCacheLogC) << "Parsing 'Age' header with" << age;
        m_entry->currentAge = age.trimmed().toLongLong();
    }

    // Has to happen before updateEntry, which rejects stale entries.
    m_entry->stale = false;
    m_entry->lastRefresh = QDateTime::currentSecsSinceEpoch();
    if (auto* environment = Environment::current(); environment && environment->metacache())
        environment->metacache()->updateEntry(m_entry);
    return {};
}

}  // namespace Net
