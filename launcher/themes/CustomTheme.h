#pragma once

#include "themes/ITheme.h"

#include <QFileInfo>

#include <expected>

// A widget theme the user placed under "themes": a folder with a "theme.json" manifest, its style sheet and
// a "resources" folder, or a single style sheet. What its own files do not give, or give broken, comes from
// the base theme.
class CustomTheme : public ITheme {
public:
    // file is the theme's "theme.json" for a manifest theme, else its style sheet; the base theme is only
    // used here.
    CustomTheme(ITheme* baseTheme, QFileInfo& file, bool isManifest);

    QString id() const override;
    QString name() const override;
    QString tooltip() const override;
    bool hasStyleSheet() const override;
    QString appStyleSheet() const override;
    QString qtTheme() const override;
    QPalette colorScheme() const override;
    QColor fadeColor() const override;
    double fadeAmount() const override;
    LogLevelColors logColorScheme() const override;
    QStringList searchPaths() const override;

    // Reads a manifest into the theme; hasLogColors tells whether it has a "logColors" member.
    std::expected<void, QString> read(const QString& path, bool& hasLogColors);

private:
    void readManifestTheme(ITheme* baseTheme, const QFileInfo& file);
    void readStyleSheetTheme(ITheme* baseTheme, const QFileInfo& file);

    QPalette m_palette;
    QColor m_fadeColor;
    // Files that give none fade by half (the default of "fadeAmount").
    double m_fadeAmount = 0.5;
    QString m_styleSheet;
    QString m_name;
    QString m_id;
    QString m_widgets;
    QString m_qssFilePath;
    LogLevelColors m_logColors;
    QString m_tooltip;
};
