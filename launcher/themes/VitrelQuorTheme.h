#pragma once

#include "themes/FusionTheme.h"

// The launcher's default look: sky-blue and emerald glass, drawn by the glass style and its style sheet.
class VitrelQuorTheme : public FusionTheme {
public:
    void apply(bool initial) override;
    QString id() const override;
    QString name() const override;
    QString tooltip() const override;
    bool hasStyleSheet() const override;
    QString appStyleSheet() const override;
    QPalette colorScheme() const override;
    QColor fadeColor() const override;
    double fadeAmount() const override;
};
