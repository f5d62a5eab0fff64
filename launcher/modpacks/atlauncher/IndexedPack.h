#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <expected>

class QJsonObject;

namespace ATLauncher {

enum class PackType : quint8 { Public = 0, Private = 1 };

struct IndexedVersion {
    QString version;
    // The game version of that pack version.
    QString minecraft;
};

// One entry of the ATLauncher pack index.
struct IndexedPack {
    qint32 id = 0;
    // The pack's place in the platform's own ordering, most popular first.
    qint32 position = 0;
    QString name;
    PackType type = PackType::Public;
    QList<IndexedVersion> versions;
    bool system = false;
    QString description;
    // The logo's file name: the name's ASCII letters and digits, lower-cased, with ".png".
    QString safeName;
};

// Fills the pack from one entry of the index; the first missing or mistyped key ends the reading.
std::expected<void, QString> loadIndexedPack(IndexedPack& pack, const QJsonObject& object);

}  // namespace ATLauncher

Q_DECLARE_METATYPE(ATLauncher::IndexedPack)
