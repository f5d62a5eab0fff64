#include "resources/DataPackUtils.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "resources/DataPack.h"
#include "resources/PackFiles.h"

namespace DataPackUtils {

namespace {

const QString McMeta = QStringLiteral("pack.mcmeta");

// Whether the pack holds a valid "pack.mcmeta".
bool hasValidMcMeta(DataPack& pack)
{
    return process(pack) && pack.valid();
}

bool hasFolder(const DataPack& pack, const QString& name)
{
    return PackFiles::hasFolder(pack.type(), pack.fileinfo().filePath(), name);
}

}  // namespace

bool process(DataPack& pack)
{
    if (pack.type() != ResourceType::ZIPFILE && pack.type() != ResourceType::FOLDER) {
        qWarning() << "Invalid type for data pack parse task!";
        return false;
    }
    auto data = PackFiles::read(pack.type(), pack.fileinfo().filePath(), McMeta);
    if (!data) {
        qWarning() << "Could not read pack.mcmeta from data pack at" << pack.fileinfo().filePath() << "-" << data.error();
        return false;
    }
    return processMCMeta(pack, std::move(*data));
}

bool processMCMeta(DataPack& pack, QByteArray&& data)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // What follows the first complete value is no error.
    if (error.error == QJsonParseError::GarbageAtEnd)
        document = QJsonDocument::fromJson(data.left(error.offset), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Failed to parse JSON:" << error.errorString();
        return false;
    }
    const QJsonValue packValue = document.object().value(QStringLiteral("pack"));
    if (!packValue.isObject()) {
        qWarning() << "Could not parse data pack:"
                   << "\"pack\" is not an object";
        return false;
    }
    const QJsonObject object = packValue.toObject();
    pack.setPackFormat(object.value(QStringLiteral("pack_format")).toInt(), parseVersion(object.value(QStringLiteral("min_format"))),
                       parseVersion(object.value(QStringLiteral("max_format"))));
    pack.setDescription(processComponent(object.value(QStringLiteral("description"))));
    return true;
}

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

QString processComponent(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            return QString::number(value.toDouble(), 'g', 6);
        case QJsonValue::Array: {
            QString text;
            for (const QJsonValue& part : value.toArray())
                text += processComponent(part);
            return text;
        }
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            QString text = object.value(QStringLiteral("text")).toString();
            for (const QJsonValue& part : object.value(QStringLiteral("extra")).toArray())
                text += processComponent(part);
            return text;
        }
        default:
            qWarning() << "Invalid component type!";
            return {};
    }
}

bool validate(const QFileInfo& file)
{
    DataPack pack(file);
    return hasValidMcMeta(pack) && hasFolder(pack, QStringLiteral("data")) && !hasFolder(pack, QStringLiteral("assets"));
}

bool validateResourcePack(const QFileInfo& file)
{
    DataPack pack(file);
    return hasValidMcMeta(pack) && hasFolder(pack, QStringLiteral("assets"));
}

}  // namespace DataPackUtils
