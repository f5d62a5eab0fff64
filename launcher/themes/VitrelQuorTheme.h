#pragma once

#include "themes/ITheme.h"

// Stand-in for the launcher's own glass theme, replaced by the themes subsystem: the Fusion style with
// the default palette.
class VitrelQuorTheme : public ITheme {
public:
    QString id() const override;
    QString name() const override;
    void apply(bool initial) override;
    LogLevelColors logColorScheme() const override;
};
