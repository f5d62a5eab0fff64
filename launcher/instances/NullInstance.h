#pragma once

#include "instances/BaseInstance.h"

// A placeholder over an instance folder with only the common settings, through which the copy and
// import tasks edit an instance that is still being made. It can never launch.
class NullInstance : public BaseInstance {
    Q_OBJECT

public:
    NullInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir);

    void saveNow() override;
    QString modsRoot() const override;
    QSet<QString> traits() const override;
    void loadSpecificSettings() override;
    QString instanceConfigFolder() const override;
    bool canLaunch() const override;
    bool canEdit() const override;
    bool canExport() const override;
    QString getStatusbarDescription() override;
    void populateLaunchMenu(QMenu* menu) override;
};
