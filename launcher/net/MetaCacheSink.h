#pragma once

#include "net/ChecksumValidator.h"
#include "net/FileSink.h"
#include "net/MetaEntry.h"

namespace Net {

// A file sink for the file of a download cache entry: a fresh entry needs no transfer, a stale one with
// a file asks the server conditionally, and every finished download refreshes the entry's checksum,
// validators and freshness and stores it in the application's cache index.
class MetaCacheSink : public FileSink {
public:
    // md5 is also added to the validators; its digest becomes the entry's md5sum.
    MetaCacheSink(MetaEntry::Ptr entry, ChecksumValidator* md5, bool isEternal);

    MetaEntry::Ptr entry() const { return m_entry; }

protected:
    std::expected<InitState, QString> initCache(QNetworkRequest& request) override;
    std::expected<void, QString> finalizeCache(QNetworkReply& reply) override;

private:
    qint64 maxAgeFrom(QNetworkReply& reply) const;

    MetaEntry::Ptr m_entry;
    ChecksumValidator* m_md5Node;
    bool m_isEternal;
};

}  // namespace Net
