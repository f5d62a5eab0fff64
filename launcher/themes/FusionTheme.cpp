/*
 * Names the Qt style and builds the palette for the themes derived from it. A derived theme passes
 * its role colours to fadedPalette, which calls back into that theme's virtual fade values to
 * finish the disabled group.
 */
#include "themes/FusionTheme.h"

QString FusionTheme::qtTheme() const
{
    return QStringLiteral("Fusion");
}

QPalette FusionTheme::fadedPalette(RoleColors roles) const
{
    // A default-constructed palette starts from the application's current one, so roles missing
    // from the list carry over from whatever theme was applied before.
    QPalette palette;
    // Without a group argument setBrush writes all three groups, and a role listed twice takes its
    // last colour. This has to come before the fade, which mixes from the active colours and
    // overwrites the disabled ones.
    for (const auto& [role, color] : roles)
        palette.setBrush(role, color);
    return fadeInactive(palette, fadeAmount(), fadeColor());
}
