/*
 * Supplies the offline rewrite of a launch session, which overwrites its session, token and player
 * name, and its property text.
 */
#include "accounts/AuthSession.h"

#include <QJsonDocument>
#include <QJsonObject>

bool AuthSession::MakeOffline(const QString& name)
{
    session = QStringLiteral("-");
    access_token = QStringLiteral("0");
    player_name = name;
    return true;
}

QString AuthSession::serializeUserProperties() const
{
    return QString::fromUtf8(QJsonDocument(QJsonObject()).toJson(QJsonDocument::Compact));
}
