/*
 * Puts a light theme on top of FusionTheme by overriding its identity, style sheet, palette and
 * fade, and holds no data of its own.
 */
#pragma once

#include "themes/FusionTheme.h"

// Dark text on white, with green highlights.
class BrightTheme : public FusionTheme {
public:
    QString id() const override;
    QString name() const override;
    QString tooltip() const override;
    bool hasStyleSheet() const override;
    QString appStyleSheet() const override;
    QPalette colorScheme() const override;
    QColor fadeColor() const override;
    double fadeAmount() const override;
};
