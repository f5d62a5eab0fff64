#pragma once

#include "launch/BaseProfilerFactory.h"

// The profiler that only names the game's process id; it has no settings and always works.
class GenericProfilerFactory : public BaseProfilerFactory {
public:
    QString name() const override;
    void registerSettings(SettingsObject* settings) override;
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString* error) override;
    bool check(const QString& path, QString* error) override;
};
