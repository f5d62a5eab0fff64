#pragma once

#include "utils/QObjectPtr.h"

#include <QObject>
#include <QString>

// Stand-in for a game account: only the offline kind and its profile name. Microsoft accounts,
// tokens, sign-in and skins come with the accounts subsystem.
class MinecraftAccount : public QObject {
    Q_OBJECT

public:
    static shared_qobject_ptr<MinecraftAccount> createOffline(const QString& name);

    QString profileName() const;

private:
    explicit MinecraftAccount(const QString& profileName);

    QString m_profileName;
};

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;
