#pragma once

#include "themes/LogLevelColors.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

class QStyle;

// A widget theme: the Qt style, the palette, an application style sheet, the "theme:" search path for the
// theme's own files and the console colours.
class ITheme {
public:
    virtual ~ITheme() = default;

    // Installs the theme's style, palette, style sheet and search paths. At start-up (initial) a theme may
    // leave the platform's look alone.
    virtual void apply(bool initial);
    // Stored in "ApplicationTheme".
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // Empty for no tooltip.
    virtual QString tooltip() const = 0;
    virtual bool hasStyleSheet() const = 0;
    virtual QString appStyleSheet() const = 0;
    // The key handed to QStyleFactory::create.
    virtual QString qtTheme() const = 0;
    // The whole palette, the disabled group included.
    virtual QPalette colorScheme() const = 0;
    // The colour toward which, and the fraction by which, the disabled group is faded.
    virtual QColor fadeColor() const = 0;
    virtual double fadeAmount() const = 0;
    virtual LogLevelColors logColorScheme() const;
    // Folders for the file-name prefix "theme".
    virtual QStringList searchPaths() const;

    // The palette with its disabled colours mixed from the active ones toward color.
    static QPalette fadeInactive(QPalette palette, double amount, const QColor& color);
    // Named colours for the launcher's, debug, warning, error and fatal lines, tinted toward the text colour
    // on a dark base, and black behind fatal lines.
    static LogLevelColors defaultLogColors(const QPalette& palette);

protected:
    // The steps of apply with the given style, which the application takes over.
    void applyWithStyle(QStyle* style) const;
};
