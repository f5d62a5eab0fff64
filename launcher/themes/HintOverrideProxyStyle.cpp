/*
 * Wraps another Qt style and answers a handful of behaviour hints itself, while drawing, metrics
 * and the remaining hints go to the wrapped style. It keeps no state of its own beyond the object
 * name copied at construction.
 */
#include "themes/HintOverrideProxyStyle.h"

// The proxy takes ownership of base, so the caller must not delete it or share it with another
// proxy.
HintOverrideProxyStyle::HintOverrideProxyStyle(QStyle* base) : QProxyStyle(base)
{
    // Asks baseStyle() instead of using base, because QProxyStyle falls back to the native style
    // when base is null.
    setObjectName(baseStyle()->objectName());
}

// Hints decided here ignore the option and the widget, so they hold for the whole application.
int HintOverrideProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
        // Both hints are yes-or-no questions, and 0 answers no whatever the wrapped style prefers.
        case SH_ComboBox_Popup:
        case SH_ItemView_ActivateItemOnSingleClick:
            return 0;
        // These two hints return masks of mouse buttons. The masks must not overlap, or one click
        // would ask the slider both to jump and to page.
        case SH_Slider_AbsoluteSetButtons:
            return Qt::LeftButton | Qt::MiddleButton;
        case SH_Slider_PageSetButtons:
            return Qt::RightButton;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
