/*
 * Builds the request that uploads a log text to one of four paste services, and turns the
 * service's answer into a link or an error message. Type::make() scrubs the text, picks address,
 * body and content type by kind, and gives the request a sink whose handler runs parseReply() on
 * the answer. What the handler needs travels in a Reply captured by value, because make() has long
 * returned by then. The table, bodyOf(), contentTypeOf() and the reply parsers all depend on the
 * same kind number, so a change to one service has to be made in each of them.
 */
#include "services/PasteUpload.h"

#include "net/NetLogging.h"
#include "net/RPC.h"
#include "net/RawHeaderProxy.h"
#include "utils/Json.h"
#include "utils/LogAnonymizer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <array>
#include <stdexcept>

namespace PasteUpload {

namespace {

struct PasteService {
    const char* displayName;
    const char* defaultBase;
    const char* endpointPath;
};

constexpr std::array<PasteService, 4> g_PasteTypes{{
    {"0x0.st", "https://0x0.st", ""},
    {"hastebin", "https://hst.sh", "/documents"},
    {"paste.gg", "https://paste.gg", "/api/v1/pastes"},
    {"mclo.gs", "https://api.mclo.gs", "/1/log"},
}};

// Kind 2's own API host, used when the base is its default web site.
const char* const pasteGGApiEndpoint = "https://api.paste.gg/v1/pastes";

constexpr int pasteLifetimeDays = 100;

// Null for a kind past the table. The text getters turn that into an empty string, while
// requireService() throws.
const PasteService* service(quint8 kind)
{
    return kind < g_PasteTypes.size() ? &g_PasteTypes[kind] : nullptr;
}

const PasteService& requireService(quint8 kind)
{
    if (const PasteService* row = service(kind))
        return *row;
    throw std::out_of_range("paste service kind out of range");
}

Clock& clock()
{
    static Clock current;
    return current;
}

QDateTime now()
{
    // An empty std::function throws when called, so it is tested first and stands for the system
    // clock.
    return clock() ? clock()() : QDateTime::currentDateTimeUtc();
}

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

using Result = std::expected<QString, QString>;

// base is the address after the default was filled in, since links are built from it; requestUrl
// is the address the text was sent to and appears in error messages.
struct Reply {
    quint8 kind;
    QString base;
    QString requestUrl;
    QString serviceName;
};

// The whole answer goes to the log; the user gets only the address that sent it.
Result malformed(const Reply& reply, const QJsonDocument& document)
{
    qDebug().noquote() << "Log upload failed:" << document.toJson(QJsonDocument::Indented);
    return std::unexpected(tr("Error: %1 returned a malformed response body").arg(reply.requestUrl));
}

Result parseJsonReply(const Reply& reply, const QJsonObject& object, const QJsonDocument& document)
{
    if (reply.kind == 1) {
        const QJsonValue key = object.value(QStringLiteral("key"));
        if (!key.isString())
            return malformed(reply, document);
        return reply.base + QLatin1Char('/') + key.toString();
    }
    if (reply.kind == 2) {
        const QJsonValue status = object.value(QStringLiteral("status"));
        if (!status.isString())
            return malformed(reply, document);
        if (status.toString() == QLatin1String("success")) {
            // The id is nested in the "result" object. The link is built on the base, which is the
            // web site, even when the request went to the separate API host.
            const QString id = object.value(QStringLiteral("result")).toObject().value(QStringLiteral("id")).toString();
            return reply.base + QStringLiteral("/p/anonymous/") + id;
        }
        const QString code = object.value(QStringLiteral("error")).toString();
        const QJsonValue message = object.value(QStringLiteral("message"));
        return std::unexpected(tr("Error: %1 returned an error code: %2\nError message: %3")
                                   .arg(reply.requestUrl, code, message.isString() ? message.toString() : QStringLiteral("none")));
    }
    const QJsonValue success = object.value(QStringLiteral("success"));
    // A missing "success" counts as a malformed answer, not as a refusal by the service.
    if (!success.isBool())
        return malformed(reply, document);
    if (success.toBool())
        return object.value(QStringLiteral("url")).toString();
    return std::unexpected(tr("Error: %1 returned an error: %2").arg(reply.requestUrl, object.value(QStringLiteral("error")).toString()));
}

Result parseReply(const Reply& reply, const QByteArray& body)
{
    // This service answers with the bare link as text; trimming removes the line break around it.
    if (reply.kind == 0)
        return QString::fromUtf8(body).trimmed();
    const auto document = Json::requireDocument(body, QStringLiteral("Document"));
    if (!document) {
        qDebug().noquote() << QStringLiteral("%1 server did not reply with JSON").arg(reply.serviceName) << document.error();
        return std::unexpected(tr("Failed to parse response from %1 server: expected JSON but got an invalid response. Error: %2")
                                   .arg(reply.serviceName, document.error()));
    }
    // If the document holds an array, object() is empty, and the field checks in parseJsonReply()
    // report it as malformed.
    return parseJsonReply(reply, document->object(), *document);
}

QHttpMultiPart* multipartOf(const QByteArray& text)
{
    // The form has no parent, so whoever calls the producer takes it over.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"log.txt\""));
    part.setBody(text);
    form->append(part);
    return form;
}

QByteArray pasteGGBody(const QString& text)
{
    const QJsonObject content{{QStringLiteral("format"), QStringLiteral("text")}, {QStringLiteral("value"), text}};
    const QJsonObject file{{QStringLiteral("name"), QStringLiteral("log.txt")}, {QStringLiteral("content"), content}};
    // The time is converted to UTC first, so that the ISO text carries the "Z" suffix and names
    // the same moment wherever the service runs.
    const QJsonObject paste{{QStringLiteral("expires"), now().toUTC().addDays(pasteLifetimeDays).toString(Qt::ISODate)},
                            {QStringLiteral("files"), QJsonArray{file}}};
    return QJsonDocument(paste).toJson(QJsonDocument::Indented);
}

// A form decoder reads "+" as a space, and Qt's query string leaves it as it is, so it is written encoded;
// only the text can hold one.
QByteArray formBody(const QString& text)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("content"), text);
    return query.query().toUtf8().replace('+', "%2B");
}

Net::Request::Body bodyOf(quint8 kind, const QString& text)
{
    switch (kind) {
        case 0:
            // The form is built only when the producer is called, and anew at each call; the
            // lambda keeps its own copy of the bytes for that.
            return Net::Request::MultiPartProducer(
                [bytes = text.toUtf8()]() -> std::expected<QHttpMultiPart*, QString> { return multipartOf(bytes); });
        case 1:
            return text.toUtf8();
        case 2:
            return pasteGGBody(text);
        default:
            return formBody(text);
    }
}

QByteArray contentTypeOf(quint8 kind)
{
    switch (kind) {
        case 1:
            return "text/plain";
        case 2:
            return "application/json";
        case 3:
            return "application/x-www-form-urlencoded";
        // Kind 0 sends a multipart form, whose content type must name the boundary of that very
        // form, so no fixed value can be given here.
        default:
            return {};
    }
}

}  // namespace

QString Type::displayName() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->displayName) : QString();
}

QString Type::defaultBase() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->defaultBase) : QString();
}

QString Type::endpointPath() const
{
    const PasteService* row = service(m_kind);
    return row ? QString::fromLatin1(row->endpointPath) : QString();
}

std::pair<Net::Request::Ptr, QString*> Type::make(QString text, QString baseUrl) const
{
    const PasteService& row = requireService(m_kind);
    // Must come before bodyOf(), which copies the text into the request. The parameter is a copy,
    // so the caller's text stays unchanged.
    anonymizeLog(text);
    if (baseUrl.isEmpty())
        baseUrl = QString::fromLatin1(row.defaultBase);
    // Only the default base of kind 2 is redirected to the API host; a base of the user's own gets
    // the normal path appended. baseUrl itself is not changed, so the links still lead to the web
    // site.
    const QUrl url = m_kind == 2 && baseUrl == QLatin1String(row.defaultBase)
                         ? QUrl(QString::fromLatin1(pasteGGApiEndpoint))
                         : QUrl(baseUrl + QString::fromLatin1(row.endpointPath), QUrl::TolerantMode);

    Net::Request::Spec spec;
    spec.method = Net::Request::Method::POST;
    spec.url = url;
    spec.body = bodyOf(m_kind, text);
    auto request = Net::Request::makeCustomRequest(spec);
    request->setLogCategory(&taskUploadLogC);

    const Reply reply{m_kind, baseUrl, url.toString(), QString::fromLatin1(row.displayName)};
    auto* sink = new Net::RPC::Sink<QString>([reply](const QByteArray& body) { return parseReply(reply, body); });
    request->setSink(sink);
    if (const QByteArray type = contentTypeOf(m_kind); !type.isEmpty())
        request->addHeaderProxy(new Net::RawHeaderProxy({{"Content-Type", type}}));
    return {request, sink->result()};
}

void setClock(Clock clock)
{
    // The parameter hides the function of the same name, hence the qualified call.
    PasteUpload::clock() = std::move(clock);
}

}  // namespace PasteUpload
