/*
 * Builds the requests that upload a skin, reset it, or change or hide the cape, and sends none of
 * them. Each public function picks method, path and body; makeRequest adds the service URL, log
 * category, sink and authorization header. The upload passes a function that produces its body
 * instead of a finished one.
 */
#include "accounts/SkinRequests.h"

#include "accounts/AuthServices.h"
#include "net/DummySink.h"
#include "net/RawHeaderProxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>

Q_LOGGING_CATEGORY(taskMCSkinsLogC, "launcher.task.minecraft.skins")

namespace {

Net::Request::Ptr makeRequest(const QString& token, Net::Request::Method method, const QString& path, Net::Request::Body body)
{
    Net::Request::Spec spec;
    spec.method = method;
    spec.url = AuthServices::url(AuthServices::Service::MinecraftServices, path);
    spec.body = std::move(body);
    auto request = Net::Request::makeCustomRequest(spec);
    request->setLogCategory(taskMCSkinsLogC);
    request->setSink(new Net::DummySink());
    request->addHeaderProxy(new Net::RawHeaderProxy({{"Authorization", QStringLiteral("Bearer %1").arg(token).toUtf8()}}));
    return request;
}

// These are free functions without a QObject's tr(), so the translation context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("SkinRequests", text);
}

}  // namespace

Net::Request::Ptr makeSkinUploadRequest(const QString& token, const QString& path, const QString& variant)
{
    // Captures by value, since the function outlives this call. The file is opened when the body
    // is produced, so a file that cannot be read becomes the producer's error and not a failure of
    // makeSkinUploadRequest.
    Net::Request::MultiPartProducer produce = [path, variant]() -> std::expected<QHttpMultiPart*, QString> {
        auto* file = new QFile(path);
        if (!file->open(QIODevice::ReadOnly)) {
            qCWarning(taskMCSkinsLogC) << "Could not open file" << path << "for reading:" << file->errorString();
            const QString reason = tr("Could not open file %1 for reading: %2").arg(path, file->errorString());
            file->deleteLater();
            return std::unexpected(reason);
        }
        auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart skin;
        skin.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        skin.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral(R"(form-data; name="file"; filename="skin.png")"));
        skin.setBodyDevice(file);
        QHttpPart model;
        model.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral(R"(form-data; name="variant")"));
        model.setBody(variant.toUtf8());
        body->append(skin);
        body->append(model);
        // setBodyDevice does not take ownership. As a child of the body, the file stays open while
        // the body is being sent and is deleted with it.
        file->setParent(body);
        return body;
    };
    return makeRequest(token, Net::Request::Method::POST, QStringLiteral("/minecraft/profile/skins"), produce);
}

Net::Request::Ptr makeSkinDeleteRequest(const QString& token)
{
    return makeRequest(token, Net::Request::Method::DELETE, QStringLiteral("/minecraft/profile/skins/active"), std::monostate());
}

Net::Request::Ptr makeCapeChangeRequest(const QString& token, const QString& capeId)
{
    const QString path = QStringLiteral("/minecraft/profile/capes/active");
    // The same path serves both cases: DELETE hides the cape, while PUT names the one to wear, as
    // in {"capeId":"abc"}.
    if (capeId.isEmpty())
        return makeRequest(token, Net::Request::Method::DELETE, path, QByteArray());
    const QJsonObject body{{QStringLiteral("capeId"), capeId}};
    return makeRequest(token, Net::Request::Method::PUT, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
