#pragma once

#include <QObject>
#include <QString>

class SettingsObject;

namespace Technic {

// Stand-in for the processor that turns an extracted Technic pack into an instance: it fails, since
// reading the pack's version and mod loader comes with the Technic pack support.
class TechnicPackProcessor : public QObject {
    Q_OBJECT

public:
    // Signals the outcome before it returns.
    void run(SettingsObject* globalSettings,
             const QString& instanceName,
             const QString& iconKey,
             const QString& stagingPath,
             const QString& gameVersion = QString(),
             bool isSolder = false);

Q_SIGNALS:
    void succeeded();
    void failed(QString reason);
};

}  // namespace Technic
