#pragma once

// The Solder server's answer for a pack. The Solder installer (#68) adds the build answer beside it.

#include <QString>
#include <QStringList>

#include <expected>

class QJsonObject;

namespace TechnicSolder {

struct Pack {
    QString recommended;
    QString latest;
    // In the answer's order.
    QStringList builds;
};

// Fills the pack from the answer; what was read before an error stays set.
std::expected<void, QString> loadPack(Pack& pack, const QJsonObject& object);

}  // namespace TechnicSolder
