/*
 * Wraps the factories of Request: the cached form only adds the ApiHeaders option, while the file
 * form attaches its own ApiHeaderProxy to carry the download reason.
 */
#include "net/ApiRequest.h"

namespace Net::ApiRequest {

Request::Ptr makeCached(const QUrl& url, MetaEntry::Ptr entry, Request::Options options)
{
    return Request::makeCached(url, std::move(entry), options | Request::Option::ApiHeaders);
}

Request::Ptr makeFile(const QUrl& url, const QString& path, Request::Options options, ModrinthDownloadMeta meta)
{
    auto request = Request::makeFile(url, path, options);
    request->addHeaderProxy(new ApiHeaderProxy(std::move(meta)));
    return request;
}

}  // namespace Net::ApiRequest
