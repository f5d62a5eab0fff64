#pragma once

#include "launch/BaseProfilerFactory.h"

// JProfiler, attached through its enabling program; settings "JProfilerPath" and "JProfilerPort".
class JProfilerFactory : public BaseProfilerFactory {
public:
    QString name() const override;
    void registerSettings(SettingsObject* settings) override;
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString* error) override;
    // The path must be a JProfiler installation folder.
    bool check(const QString& path, QString* error) override;
};
