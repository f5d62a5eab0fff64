#pragma once

#include "themes/ITheme.h"

#include <initializer_list>
#include <utility>

// The base of the launcher's own themes, all drawn by Qt's Fusion style.
class FusionTheme : public ITheme {
public:
    QString qtTheme() const override;

protected:
    using RoleColors = std::initializer_list<std::pair<QPalette::ColorRole, QColor>>;
    // The application's palette of the moment with these roles set in every group, its disabled group faded
    // by the theme's fade values.
    QPalette fadedPalette(RoleColors roles) const;
};
