#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

class ExternalUpdater;
class QLineEdit;

namespace Ui {
class LauncherPage;
}

// The "General" settings: the main window's behaviour, the updater's checks, the data folders, mods and
// modpacks, instance creation, the console limit and the task limits. Everything is written on apply.
class LauncherPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Over the application's updater, when it has one.
    explicit LauncherPage(QWidget* parent = nullptr);
    // Without an updater the Updater group is hidden and its values are left alone.
    LauncherPage(ExternalUpdater* updater, QWidget* parent);
    ~LauncherPage() override;

    QString id() const override { return QStringLiteral("launcher-settings"); }
    QString displayName() const override { return tr("General"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("settings")); }
    QString helpPage() const override { return QStringLiteral("Launcher-settings"); }
    bool apply() override;
    void retranslate() override;

private Q_SLOTS:
    void on_instDirBrowseBtn_clicked();
    void on_addInstDirBtn_clicked();
    void on_removeInstDirBtn_clicked();
    void on_modsDirBrowseBtn_clicked();
    void on_iconsDirBrowseBtn_clicked();
    void on_downloadsDirBrowseBtn_clicked();
    void on_javaDirBrowseBtn_clicked();
    void on_templateDirBrowseBtn_clicked();
    void on_skinsDirBrowseBtn_clicked();
    void on_metadataEnableBtn_clicked();

private:
    void loadSettings();
    void applySettings();
    // Whether the folder may serve for instances: one with "!" in its path only when the user says so.
    bool confirmInstanceDirPath(const QString& path, const QString& normalized);
    // An existing folder the user chose, normalised; empty when cancelled.
    QString chooseFolder(const QString& context, const QString& caption, const QString& start);
    void browseInto(QLineEdit* field, const QString& context, const QString& caption);
    void warnDuplicate(const QString& text);

    Ui::LauncherPage* ui;
    ExternalUpdater* m_updater;
};
