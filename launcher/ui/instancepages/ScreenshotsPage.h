#pragma once

#include "ui/framework/BasePage.h"

#include <QMainWindow>

// The instance's screenshot folder as a grid of thumbnails, newest first.
class ScreenshotsPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    // The folder is created when missing.
    explicit ScreenshotsPage(QString path, QWidget* parent = nullptr);
    ~ScreenshotsPage() override;

    QString id() const override { return QStringLiteral("screenshots"); }
    QString displayName() const override { return tr("Screenshots"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("screenshots")); }
    QString helpPage() const override { return QStringLiteral("Screenshots-management"); }

private:
    QString m_folder;
};
