#pragma once

#include <QObject>

class BaseInstance;
class SettingsObject;

// A tool outside the program that works on one instance, made by its factory for one use.
class BaseExternalTool : public QObject {
    Q_OBJECT

public:
    // Neither the global settings nor the instance is owned.
    BaseExternalTool(SettingsObject* settings, BaseInstance* instance, QObject* parent = nullptr);

protected:
    BaseInstance* m_instance;
    SettingsObject* globalSettings;
};
