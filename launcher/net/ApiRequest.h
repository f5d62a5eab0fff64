#pragma once

#include "net/ApiHeaderProxy.h"
#include "net/Request.h"

// Downloads from the mod platforms, with their credentials attached for their hosts.
namespace Net::ApiRequest {

// Request::makeCached with the API headers.
Request::Ptr makeCached(const QUrl& url, MetaEntry::Ptr entry, Request::Options options = {});
// Request::makeFile with an API header provider that carries the download reason.
Request::Ptr makeFile(const QUrl& url, const QString& path, Request::Options options = {}, ModrinthDownloadMeta meta = {});

}  // namespace Net::ApiRequest
