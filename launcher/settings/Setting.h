#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class SettingsObject;

// A named value with a default. It stores nothing itself: reading asks the container that registered
// it, writing and resetting are signals the container answers by storing or removing the value.
class Setting : public QObject {
    Q_OBJECT

public:
    // The first key is the id; the others are older names under which the value may still be stored.
    explicit Setting(QStringList keys, QVariant defaultValue = QVariant());

    virtual QString id() const;
    virtual QStringList configKeys() const;
    // The stored value when there is one, else defValue().
    virtual QVariant get() const;
    virtual QVariant defValue() const;

    // The value the owner stores for this setting; invalid without owner or stored value.
    QVariant retrieve() const;

Q_SIGNALS:
    void SettingChanged(const Setting& setting, QVariant value);
    void settingReset(const Setting& setting);

public Q_SLOTS:
    // Announces the value unless it equals the stored one (not the default: a default is stored too).
    virtual void set(QVariant value);
    virtual void reset();

private:
    friend class SettingsObject;

    QStringList m_keys;
    QVariant m_defaultValue;
    // Guarded, since layered settings keep settings of other containers alive.
    QPointer<SettingsObject> m_owner;
};
