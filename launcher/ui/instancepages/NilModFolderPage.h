/*
 * Reuses the mod page whole, constructors included, and replaces only what identifies the page to
 * the user and the test for whether it is shown.
 */
#pragma once

#include "ModFolderPage.h"

// The NilLoader mods, while their folder exists.
class NilModFolderPage : public ModFolderPage {
    Q_OBJECT

public:
    using ModFolderPage::ModFolderPage;

    QString displayName() const override { return tr("Nilmods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("coremods")); }
    QString id() const override { return QStringLiteral("nilmods"); }
    QString helpPage() const override { return QStringLiteral("Nilmods"); }
    bool shouldDisplay() const override;
};
