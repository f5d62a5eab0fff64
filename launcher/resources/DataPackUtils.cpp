/*
 * Reads pack.mcmeta and the picture of a pack from an archive or a folder. process hands over to
 * the reader for the record's type, and both readers pass the bytes to processMCMeta, which stores
 * format and description in the record or returns a translated reason and leaves the record
 * unchanged. The processComponent overloads call each other down the nested description to turn it
 * into HTML, with buildStyle writing the CSS. The validate functions run the same path on a
 * temporary record.
 */
#include "resources/DataPackUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>

#include "resources/DataPack.h"
#include "resources/PackFiles.h"
#include "resources/ResourcePack.h"
#include "utils/Json.h"

namespace DataPackUtils {

namespace {

const QString McMeta = QStringLiteral("pack.mcmeta");

// Reading must succeed before valid() is asked: a readable pack.mcmeta that names no format is
// still refused. Record has to be a DataPack or derive from it.
template <typename Record>
bool validateAs(const QFileInfo& file)
{
    Record pack(file);
    return process(pack) && pack.valid();
}

// Free functions have no tr() of their own, so this one supplies the translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("DataPackUtils", text);
}

PackFiles::ReadResult unreadableMcMeta(const QString& error)
{
    return std::unexpected(tr("Its pack.mcmeta could not be read: %1").arg(error));
}

}  // namespace

PackFiles::ReadResult process(DataPack& pack)
{
    // The readers are handed over as functions, so building this call reads nothing yet.
    return PackFiles::readByType(
        pack.type(), [&] { return processZIP(pack); }, [&] { return processFolder(pack); }, "Invalid type for data pack parse task!");
}

PackFiles::ReadResult processZIP(DataPack& pack)
{
    const QString path = pack.fileinfo().filePath();
    auto data = PackFiles::read(ResourceType::ZIPFILE, path, McMeta, PackFiles::TextLimit);
    // The log gets the path and the raw reason; the caller gets a translated sentence without the
    // path.
    if (!data) {
        qWarning() << "Could not read pack.mcmeta from data pack at" << path << "-" << data.error();
        return unreadableMcMeta(data.error());
    }
    return processMCMeta(pack, std::move(*data));
}

PackFiles::ReadResult processFolder(DataPack& pack)
{
    const QString path = pack.fileinfo().filePath();
    auto data = PackFiles::read(ResourceType::FOLDER, path, McMeta, PackFiles::TextLimit);
    // One warning below covers both a failed read and content that processMCMeta refuses; in the
    // second case processMCMeta has already logged the details.
    auto read = data ? processMCMeta(pack, std::move(*data)) : unreadableMcMeta(data.error());
    if (!read)
        qWarning() << "Data pack at" << path << "does not have a valid pack.mcmeta";
    return read;
}

PackFiles::ReadResult processMCMeta(DataPack& pack, QByteArray&& data)
{
    QJsonParseError error;
    const QJsonDocument document = Json::parseUntilGarbage(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Failed to parse JSON:" << error.errorString();
        return std::unexpected(tr("Its pack.mcmeta is not valid JSON: %1").arg(error.errorString()));
    }
    // A document whose root is not an object gives an empty object here, so it fails like one
    // without "pack".
    const auto packObject = Json::requireIsType<QJsonObject>(document.object(), QStringLiteral("pack"), QString());
    if (!packObject) {
        qWarning() << "Could not parse data pack:" << packObject.error();
        return std::unexpected(tr("Its pack.mcmeta has no \"pack\" object."));
    }
    const QJsonObject& object = *packObject;
    // A missing or non-numeric pack_format reads as 0, which DataPack takes as "no single format"
    // and then goes by the range.
    pack.setPackFormat(object.value(QStringLiteral("pack_format")).toInt(), parseVersion(object.value(QStringLiteral("min_format"))),
                       parseVersion(object.value(QStringLiteral("max_format"))));
    // A missing description arrives as an undefined value: it logs a warning and gives empty text,
    // but the read still succeeds.
    pack.setDescription(processComponent(object.value(QStringLiteral("description"))));
    return {};
}

// The number 82 gives {82, 0}, [94, 1] gives {94, 1} and [94] gives {94, 0}, since reading past
// the end of the array yields 0. Other values give {0, 0}, which DataPack::valid() treats as a
// missing end.
std::pair<int, int> parseVersion(const QJsonValue& value)
{
    if (value.isDouble())
        return {value.toInt(), 0};
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return {array.at(0).toInt(), array.at(1).toInt()};
    }
    return {0, 0};
}

QString processComponent(const QJsonValue& value, bool strikethrough, bool underline)
{
    switch (value.type()) {
        case QJsonValue::String:
            // The result is rich text, so the pack's own characters are escaped to show as written
            // and not as elements.
            return value.toString().toHtmlEscaped();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            // Six significant digits: 1.5 stays 1.5, while 1234567 becomes 1.23457e+06.
            return QString::number(value.toDouble(), 'g', 6);
        case QJsonValue::Array:
            return processComponent(value.toArray(), strikethrough, underline);
        case QJsonValue::Object:
            return processComponent(value.toObject(), strikethrough, underline);
        // Null and undefined values land here; they add nothing, and the parts around them are
        // kept.
        default:
            qWarning() << "Invalid component type!";
            return {};
    }
}

QString processComponent(const QJsonArray& value, bool strikethrough, bool underline)
{
    QString text;
    // Parts are joined without a separator, and each starts from the same inherited flags.
    for (const QJsonValue& part : value)
        text += processComponent(part, strikethrough, underline);
    return text;
}

// Builds from the inside out: the own text in its lines, the children after it, the style around
// both and the link around everything. Colour and weight therefore reach the children through CSS.
QString processComponent(const QJsonObject& value, bool strikethrough, bool underline)
{
    const QJsonValue underlined = value.value(QStringLiteral("underlined"));
    const QJsonValue struck = value.value(QStringLiteral("strikethrough"));
    // An own true or false wins over the inherited flag; a missing or non-boolean value keeps it.
    // So "underlined": false under an underlined parent ends the line for this part and its
    // children.
    underline = underlined.isBool() ? underlined.toBool() : underline;
    strikethrough = struck.isBool() ? struck.toBool() : strikethrough;

    const QJsonValue ownText = value.value(QStringLiteral("text"));
    QString text = ownText.isString() ? ownText.toString().toHtmlEscaped() : QString();
    if (underline)
        text = QStringLiteral("<u>%1</u>").arg(text);
    if (strikethrough)
        text = QStringLiteral("<s>%1</s>").arg(text);
    // The children get the lines through the inherited flags, not by sitting inside the elements.
    text += processComponent(value.value(QStringLiteral("extra")).toArray(), strikethrough, underline);

    const QString style = buildStyle(value);
    // Both values go in with one arg call; chained calls would replace a "%2" inside the style
    // with the text.
    if (!style.isEmpty())
        text = QStringLiteral("<span %1>%2</span>").arg(style, text);

    if (value.contains(QStringLiteral("clickEvent"))) {
        const QJsonObject click = value.value(QStringLiteral("clickEvent")).toObject();
        const QString target = click.value(QStringLiteral("value")).toString();
        // Other actions, or an empty target, leave the text without a link. Escaping keeps a quote
        // in the target from ending the attribute.
        if (click.value(QStringLiteral("action")).toString() == QLatin1String("open_url") && !target.isEmpty())
            text = QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text);
    }
    return text;
}

QString buildStyle(const QJsonObject& value)
{
    QStringList declarations;
    const QString color = value.value(QStringLiteral("color")).toString();
    // Escaped like every other text from the pack, so that it cannot leave the attribute.
    if (!color.isEmpty())
        declarations.append(QStringLiteral("color: %1;").arg(color.toHtmlEscaped()));
    // Presence of the key counts: "bold": false writes a normal weight, which undoes the bold of
    // an enclosing part. A non-boolean value counts as false.
    if (value.contains(QStringLiteral("bold"))) {
        const bool bold = value.value(QStringLiteral("bold")).toBool(false);
        declarations.append(QStringLiteral("font-weight: %1;").arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    if (value.contains(QStringLiteral("italic"))) {
        const bool italic = value.value(QStringLiteral("italic")).toBool(false);
        declarations.append(QStringLiteral("font-style: %1;").arg(italic ? QStringLiteral("italic") : QStringLiteral("normal")));
    }
    // Empty tells the caller to add no span.
    if (declarations.isEmpty())
        return {};
    return QStringLiteral("style=\"%1\"").arg(declarations.join(QLatin1Char(' ')));
}

// Takes a type and a path instead of a record, so DataPack::loadIcon can run it from copies.
QImage processPackPNG(ResourceType type, const QString& path)
{
    return PackFiles::readPicture(type, path, "Data pack at", "Invalid type for data pack parse task!");
}

bool validate(QFileInfo file)
{
    return validateAs<DataPack>(file);
}

// process sees the record as a DataPack, while valid() is called on the ResourcePack.
bool validateResourcePack(QFileInfo file)
{
    return validateAs<ResourcePack>(file);
}

}  // namespace DataPackUtils
