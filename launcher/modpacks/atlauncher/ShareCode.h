#pragma once

#include <QList>
#include <QString>

#include <expected>

class QJsonObject;

namespace ATLauncher {

// One optional mod's choice in a share code.
struct ShareCodeMod {
    bool selected = false;
    QString name;
};

// A selection of optional mods that another player shared.
struct ShareCode {
    QString pack;
    QString version;
    QList<ShareCodeMod> mods;
};

// The ATLauncher API's answer to a share code; data is read only when error is false.
struct ShareCodeResponse {
    bool error = false;
    qint32 code = 0;
    QString message;
    ShareCode data;
};

// Each fills the record from its JSON object; the first missing or mistyped key ends the reading, and
// the partly filled record is to be discarded.
std::expected<void, QString> loadShareCodeMod(ShareCodeMod& mod, const QJsonObject& object);
std::expected<void, QString> loadShareCode(ShareCode& code, const QJsonObject& object);
std::expected<void, QString> loadShareCodeResponse(ShareCodeResponse& response, const QJsonObject& object);

}  // namespace ATLauncher
