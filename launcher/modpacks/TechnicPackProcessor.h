#pragma once

#include <QObject>
#include <QString>

#include <expected>

class PackProfile;
class QByteArray;
class SettingsObject;

namespace Technic {

// Turns a Technic pack extracted into a staging folder's "minecraft" folder into an instance: its name
// and icon, and the game version and mod loader that "bin/modpack.jar" or "bin/version.json" declares,
// or the jar as a jar mod over the game version the caller knows.
class TechnicPackProcessor : public QObject {
    Q_OBJECT

public:
    // Signals the outcome, once, before it returns. gameVersion may be empty when the caller knows none.
    void run(SettingsObject* globalSettings,
             const QString& instanceName,
             const QString& iconKey,
             const QString& stagingPath,
             const QString& gameVersion = QString(),
             bool isSolder = false);

Q_SIGNALS:
    void succeeded();
    void failed(QString reason);

private:
    static std::expected<void, QString> processJar(PackProfile& profile, const QString& jarPath, const QString& gameVersion);
    static std::expected<void, QString> processVersionFile(PackProfile& profile, const QByteArray& data, const QString& fmlGameVersion);
};

}  // namespace Technic
