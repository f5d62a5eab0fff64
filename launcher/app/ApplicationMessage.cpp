/*
 * Turns a request into JSON text and back; both directions use the same member names, so a change
 * to one needs the other.
 */
#include "app/ApplicationMessage.h"

#include "utils/Json.h"

#include <QJsonObject>

std::expected<void, QString> ApplicationMessage::parse(const QByteArray& input)
{
    const auto document = Json::requireObject(input, QStringLiteral("ApplicationMessage"));
    // Returns before any field is touched, so bad input leaves the old contents in place.
    if (!document)
        return std::unexpected(document.error());
    const QJsonObject root = *document;
    command = root.value(QStringLiteral("command")).toString();
    args.clear();
    const QJsonObject arguments = root.value(QStringLiteral("args")).toObject();
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it)
        args.insert(it.key(), it.value().toString());
    // A missing deadline reads as 0, matching serialize(), which leaves a 0 out.
    deadline = root.value(QStringLiteral("deadline")).toInteger();
    return {};
}

QByteArray ApplicationMessage::serialize() const
{
    QJsonObject arguments;
    for (auto it = args.constBegin(); it != args.constEnd(); ++it)
        arguments.insert(it.key(), it.value());
    QJsonObject root;
    root.insert(QStringLiteral("command"), command);
    root.insert(QStringLiteral("args"), arguments);
    if (deadline != 0)
        root.insert(QStringLiteral("deadline"), deadline);
    return Json::toText(root);
}
