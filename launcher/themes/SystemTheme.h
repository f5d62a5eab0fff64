#pragma once

#include "themes/ITheme.h"

#include <QPalette>

#include <optional>

// One of the Qt styles the machine offers, or (as "system") the style the program started with. The native
// styles keep the platform's palette; the others take their style's standard palette.
class SystemTheme : public ITheme {
public:
    SystemTheme(const QString& styleKey, const QPalette& defaultPalette, bool isDefaultTheme);

    void apply(bool initial) override;
    QString id() const override;
    QString name() const override;
    QString tooltip() const override;
    bool hasStyleSheet() const override;
    QString appStyleSheet() const override;
    QString qtTheme() const override;
    QPalette colorScheme() const override;
    QColor fadeColor() const override;
    double fadeAmount() const override;

private:
    bool isNative() const;

    // Computed on the first call of colorScheme().
    mutable std::optional<QPalette> m_colorPalette;
    QPalette m_defaultPalette;
    QString m_styleKey;
    QString m_id;
};
