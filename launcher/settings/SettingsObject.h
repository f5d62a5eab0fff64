#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class Setting;

// The settings of one scope, by id. Subclasses decide where values are stored.
// Not safe for use from several threads at once.
class SettingsObject : public QObject {
    Q_OBJECT

public:
    explicit SettingsObject(QObject* parent = nullptr);
    ~SettingsObject() override;

    // Each returns the new setting, or null when its id is already registered (logged) or keys is empty.
    std::shared_ptr<Setting> registerSetting(QStringList keys, QVariant defaultValue = QVariant());
    std::shared_ptr<Setting> registerSetting(QString id, QVariant defaultValue = QVariant());
    // A setting whose default is worked out when it is first needed, for a default that is costly to find.
    std::shared_ptr<Setting> registerComputedSetting(QString id, std::function<QVariant()> computeDefault);
    // A setting over other (in practice a global one) that takes this container's value while gate is on.
    std::shared_ptr<Setting> registerOverride(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate);
    // As an override, but every write and reset also goes to other; gate may be null (never overriding).
    std::shared_ptr<Setting> registerPassthrough(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate);

    std::shared_ptr<Setting> getOrRegisterSetting(const QString& id, QVariant defaultValue = QVariant());
    std::shared_ptr<Setting> getSetting(const QString& id) const;

    // Invalid for an id that is not registered.
    QVariant get(const QString& id);
    // False (logged) for an id that is not registered; true otherwise, changed or not.
    bool set(const QString& id, QVariant value);
    void reset(const QString& id) const;
    bool contains(const QString& id);

    // Sets every setting to its own value, in id order, so defaults with nothing stored get stored.
    virtual bool reload();

    // Suspensions nest: writing resumes when each suspendSave has had its resumeSave.
    virtual void suspendSave() = 0;
    virtual void resumeSave() = 0;

Q_SIGNALS:
    void SettingChanged(const Setting& setting, QVariant value);
    void settingReset(const Setting& setting);

protected Q_SLOTS:
    virtual void changeSetting(const Setting& setting, QVariant value) = 0;
    virtual void resetSetting(const Setting& setting) = 0;

protected:
    friend class Setting;

    virtual QVariant retrieveValue(const Setting& setting) = 0;

    int m_saveSuspensions = 0;
    bool m_savePending = false;

private:
    std::shared_ptr<Setting> adopt(std::shared_ptr<Setting> setting);
    // Called by the setting itself on every change and reset: the store hears of a change before the
    // container's listeners do, and they before the setting's own.
    void storeAndAnnounceChange(const Setting& setting, const QVariant& value);
    void storeAndAnnounceReset(const Setting& setting);

    QMap<QString, std::shared_ptr<Setting>> m_settings;
};
