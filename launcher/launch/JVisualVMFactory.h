#pragma once

#include "launch/BaseProfilerFactory.h"

// VisualVM, started to open the game's process; setting "JVisualVMPath".
class JVisualVMFactory : public BaseProfilerFactory {
public:
    QString name() const override;
    // The default path is "jvisualvm" or else "visualvm" from the program search path, if any.
    void registerSettings(SettingsObject* settings) override;
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString* error) override;
    // The path must name an executable file whose name contains "visualvm".
    bool check(const QString& path, QString* error) override;
};
