#pragma once

#include "settings/INIFile.h"
#include "settings/SettingsObject.h"

// Settings kept in one INI file, written whenever a value changes (or once, at the last resumeSave,
// while saving is suspended). A file that exists but fails to load is never overwritten: changes are then
// kept in memory until a reload succeeds or the file is gone.
class INISettingsObject : public SettingsObject {
    Q_OBJECT

public:
    // The first path is the file; when it is missing, the first older file of the list that exists is
    // copied to it first. An empty list gives settings kept in memory only.
    explicit INISettingsObject(QStringList paths, QObject* parent = nullptr);
    explicit INISettingsObject(QString path, QObject* parent = nullptr);

    // Reads the file again (values already in memory that the file lacks stay), then brings every
    // setting up to date without writing. False when the file cannot be loaded.
    bool reload() override;
    void suspendSave() override;
    void resumeSave() override;

    virtual QString filePath() const;
    // Nothing is loaded or saved; a file that failed to load stays protected under its new path.
    virtual void setFilePath(const QString& filePath);

protected Q_SLOTS:
    void changeSetting(const Setting& setting, QVariant value) override;
    void resetSetting(const Setting& setting) override;

protected:
    QVariant retrieveValue(const Setting& setting) override;
    void doSave();

private:
    bool load();
    void save();
    void removeKeys(const QStringList& keys);

    INIFile m_ini;
    QString m_filePath;
    // The file exists but could not be loaded, so saving the map would replace content never read.
    bool m_unloadedFile = false;
};
