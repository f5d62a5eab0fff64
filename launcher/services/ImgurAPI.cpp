/*
 * Builds the upload and album requests, which are tied together by shared screenshot records. The
 * reply handler of an upload stores the delete hash in its record, and the album body reads the
 * hashes from the same records later. A job therefore has to finish the uploads before it starts
 * the album request. Both replies pass through one success check, and both requests carry the
 * client id in their authorization header.
 */
#include "services/ImgurAPI.h"

#include "net/Environment.h"
#include "net/RPC.h"
#include "net/RawHeaderProxy.h"
#include "utils/Json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QUrl>

namespace ImgurAPI {

namespace {

// Looked up anew on each call, so a changed environment takes effect for the next request built;
// with no current environment, default-constructed addresses are returned instead of dereferencing
// null.
Net::ServiceAddresses addresses()
{
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses() : Net::ServiceAddresses{};
}

QList<Net::HeaderPair> authorization()
{
    return {{"Authorization", QStringLiteral("Client-ID %1").arg(addresses().imgurClientId).toUtf8()}, {"Accept", "application/json"}};
}

Net::Request::Ptr post(const QString& endpoint, Net::Request::Body body)
{
    Net::Request::Spec spec;
    spec.method = Net::Request::Method::POST;
    // The endpoint is appended without a separator, so the base address has to end in its own
    // slash.
    spec.url = QUrl(addresses().imgurBaseUrl + endpoint, QUrl::TolerantMode);
    spec.body = std::move(body);
    return Net::Request::makeCustomRequest(spec);
}

// The reply document when the host says it succeeded; else the error to fail with, after the debug line.
std::expected<QJsonObject, QString> successfulReply(const QByteArray& body, const char* notSuccessLog, const QString& notSuccess)
{
    const auto document = Json::requireDocument(body, QStringLiteral("Document"));
    if (!document) {
        qDebug().noquote() << "imgur server did not reply with JSON" << document.error();
        return std::unexpected(QStringLiteral("Invalid json reply"));
    }
    const QJsonObject object = document->object();
    // A reply whose "success" is missing or not a boolean counts as failed, since toBool() then
    // yields false.
    if (!object.value(QStringLiteral("success")).toBool()) {
        qDebug().noquote() << notSuccessLog << document->toJson(QJsonDocument::Indented);
        return std::unexpected(notSuccess);
    }
    // A missing "data" object becomes an empty one, so the fields read from it are empty strings
    // and not an error.
    return object.value(QStringLiteral("data")).toObject();
}

// Opens the screenshot and builds the multipart form around it. The caller receives a form without
// a parent; an unreadable file yields the error text and no form.
std::expected<QHttpMultiPart*, QString> uploadForm(const ScreenShot& shot)
{
    const QString path = shot.file.absoluteFilePath();
    auto* file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString error = file->errorString();
        qWarning().noquote() << "Could not open file" << path << "for reading:" << error;
        file->deleteLater();
        return std::unexpected(QCoreApplication::translate("QObject", "Could not open file %1 for reading: %2").arg(path, error));
    }
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The body part below only borrows the device, so the form has to own the file: it stays open
    // while the form is being sent and is deleted along with it.
    file->setParent(form);

    // Only the file's own name goes out: its folders would tell the host the user's home and instance.
    QHttpPart image;
    image.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    image.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"image\"; filename=\"%1\"").arg(shot.file.fileName()));
    image.setBodyDevice(file);
    form->append(image);

    QHttpPart type;
    type.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"type\""));
    type.setBody("file");
    form->append(type);

    QHttpPart title;
    title.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"title\""));
    // baseName() stops at the first dot, so "12.30.05.png" is titled "12", while the file name
    // sent above stays whole.
    title.setBody(shot.file.baseName().toUtf8());
    form->append(title);
    return form;
}

// Each hash is one form value: a hash from the host's reply must not add or change fields.
QByteArray albumBody(const QList<std::shared_ptr<ScreenShot>>& shots)
{
    QByteArrayList hashes;
    for (const auto& shot : shots)
        hashes.append(QUrl::toPercentEncoding(shot->deleteHash));
    // Joining on the whole field name repeats the field per record: hashes "a" and "b&c" give
    // "deletehashes=a&deletehashes=b%26c". The title is written already encoded because this text
    // is the raw body.
    return "deletehashes=" + hashes.join("&deletehashes=") + "&title=Minecraft%20Screenshots&privacy=hidden";
}

}  // namespace

std::pair<Net::Request::Ptr, QString*> makeUpload(std::shared_ptr<ScreenShot> shot)
{
    // The lambda shares ownership of the record, so it stays alive even if the caller drops it,
    // and the file is opened only when the producer is called.
    auto request = post(QStringLiteral("image"), Net::Request::MultiPartProducer([shot] { return uploadForm(*shot); }));
    // Fills the record only after the success check, so a failed upload leaves its earlier values
    // untouched. Its delete hash is what the album request depends on.
    auto* sink = new Net::RPC::Sink<QString>([shot](const QByteArray& body) -> std::expected<QString, QString> {
        const auto data =
            successfulReply(body, "Screenshot upload not successful:", QStringLiteral("Screenshot was not uploaded successfully"));
        if (!data)
            return std::unexpected(data.error());
        shot->imageId = data->value(QStringLiteral("id")).toString();
        shot->url = data->value(QStringLiteral("link")).toString();
        shot->deleteHash = data->value(QStringLiteral("deletehash")).toString();
        return shot->url;
    });
    request->setSink(sink);
    request->addHeaderProxy(new Net::RawHeaderProxy(authorization()));
    // The result pointer is obtained from the sink that the request was given, so hold on to the
    // request while using it.
    return {request, sink->result()};
}

std::pair<Net::Request::Ptr, AlbumResult*> makeAlbum(const QList<std::shared_ptr<ScreenShot>>& shots)
{
    // The list is copied but its records are shared: hashes stored later are seen here, records
    // added to the caller's list later are not.
    auto request = post(QStringLiteral("album"),
                        Net::Request::BodyProducer([shots]() -> std::expected<QByteArray, QString> { return albumBody(shots); }));
    auto* sink = new Net::RPC::Sink<AlbumResult>([](const QByteArray& body) -> std::expected<AlbumResult, QString> {
        const auto data = successfulReply(body, "Album creation not successful:", QStringLiteral("Failed to create album"));
        if (!data)
            return std::unexpected(data.error());
        return AlbumResult{data->value(QStringLiteral("deletehash")).toString(), data->value(QStringLiteral("id")).toString()};
    });
    request->setSink(sink);
    // The album body is encoded by hand, so its content type has to be named here; the upload is a
    // multipart form and adds no such header.
    QList<Net::HeaderPair> headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    headers.append(authorization());
    request->addHeaderProxy(new Net::RawHeaderProxy(headers));
    return {request, sink->result()};
}

QString albumPageUrl(const QString& albumId)
{
    // The configured address has to contain a "%1" placeholder, which the identifier replaces.
    return addresses().imgurAlbumUrl.arg(albumId);
}

QString hostName()
{
    // Taken from the same base address the requests use, so the name shown is the host that is
    // contacted.
    return QUrl(addresses().imgurBaseUrl, QUrl::TolerantMode).host(QUrl::FullyDecoded);
}

bool isConfigured()
{
    return !addresses().imgurClientId.isEmpty();
}

}  // namespace ImgurAPI
