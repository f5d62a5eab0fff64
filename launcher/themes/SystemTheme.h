#pragma once

#include "themes/ITheme.h"

#include <QPalette>

// Stand-in for the platform's own look, replaced by the themes subsystem: the style and palette the
// program started with.
class SystemTheme : public ITheme {
public:
    SystemTheme(const QString& styleName, const QPalette& palette);

    QString id() const override;
    QString name() const override;
    void apply(bool initial) override;
    LogLevelColors logColorScheme() const override;

private:
    QString m_styleName;
    QPalette m_palette;
};
