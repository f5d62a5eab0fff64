#pragma once

#include <QString>

class BaseExternalTool;
class BaseInstance;
class QObject;
class SettingsObject;

// A kind of external tool: its global settings and the check of its configuration.
class BaseExternalToolFactory {
public:
    virtual ~BaseExternalToolFactory() = default;

    virtual QString name() const = 0;
    // Registers the tool's global settings and keeps the settings object.
    virtual void registerSettings(SettingsObject* settings) = 0;
    // A new tool for one use on the instance, owned by the parent.
    virtual BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) = 0;
    // Checks the configured path; false with a reason in error when the tool is not usable.
    virtual bool check(QString* error) = 0;
    virtual bool check(const QString& path, QString* error) = 0;

protected:
    SettingsObject* globalSettings = nullptr;
};
