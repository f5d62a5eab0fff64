#pragma once

#include <QObject>
#include <QString>

#include <memory>

class LaunchController;
class QWidget;
class SettingsObject;

// Stand-in for the instance record: a folder with its own settings over the global ones, its running
// state and the objects of its current launch. Identity beyond the id, play time, managed packs and
// links come with the instance store.
class BaseInstance : public QObject {
    Q_OBJECT

public:
    // Takes the instance's own settings object, made by the caller over "instance.cfg" in rootDir.
    BaseInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir);
    ~BaseInstance() override;

    // The folder's name.
    QString id() const;
    QString instanceRoot() const;

    virtual SettingsObject* settings();

    bool isRunning() const;
    void setRunning(bool running);
    virtual bool canLaunch() const;
    virtual bool canEdit() const = 0;

    // The controller of the launch in progress, owned by the instance; null when none runs.
    LaunchController* launchController() const;
    // Replaces the controller; the previous one is deleted on the event loop, since it may be the
    // sender of the signal being handled.
    void setLaunchController(std::unique_ptr<LaunchController> controller);

    // The instance's open window, kept by the application; null when none is open.
    QWidget* instanceWindow() const;
    void setInstanceWindow(QWidget* window);

Q_SIGNALS:
    void runningStatusChanged(bool running);

protected:
    SettingsObject* globalSettings() const;

private:
    QString m_rootDir;
    std::unique_ptr<SettingsObject> m_settings;
    SettingsObject* m_globalSettings;
    bool m_isRunning = false;
    std::unique_ptr<LaunchController> m_launchController;
    QWidget* m_instanceWindow = nullptr;
};
