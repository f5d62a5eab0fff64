#pragma once

#include "themes/ITheme.h"

#include <QFileInfo>
#include <QPalette>

// Stand-in for a user's widget theme, replaced by the themes subsystem (#65): one style sheet of a folder in
// "themes", over the Fusion style and the palette the program started with. Its id is the sheet's file
// name, its name that name up to the first dot. Themes described by a "theme.json" come with that subsystem.
class CustomTheme : public ITheme {
public:
    CustomTheme(const QFileInfo& styleSheet, const QPalette& palette);

    QString id() const override;
    QString name() const override;
    void apply(bool initial) override;
    LogLevelColors logColorScheme() const override;

private:
    QFileInfo m_styleSheet;
    QPalette m_palette;
};
