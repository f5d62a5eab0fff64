#pragma once

#include "net/Request.h"
#include "services/ScreenShot.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// The image host's requests; addresses and client id come from the network environment's service
// addresses. Nothing is sent until a job runs a request.
namespace ImgurAPI {

struct AlbumResult {
    QString deleteHash;
    QString id;
};

// Uploads the screenshot's file; on success the record and the returned text hold the image's link.
std::pair<Net::Request::Ptr, QString*> makeUpload(std::shared_ptr<ScreenShot> shot);

// Gathers the records into a hidden album; their delete hashes are read only when the request starts,
// so it may be built before the uploads have run.
std::pair<Net::Request::Ptr, AlbumResult*> makeAlbum(const QList<std::shared_ptr<ScreenShot>>& shots);

// The album's web page for its identifier.
QString albumPageUrl(const QString& albumId);

// The API's host name, as shown to the user before an upload.
QString hostName();

// Whether the build has a client id; without one nothing can be uploaded.
bool isConfigured();

}  // namespace ImgurAPI
