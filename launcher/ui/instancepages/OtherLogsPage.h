#pragma once

#include "ui/framework/BasePage.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class BaseInstance;
class LogFormatProxyModel;
class LogModel;

namespace Ui {
class OtherLogsPage;
}

// The log and crash files of an instance, or (without one) the launcher's live log and its log files, in a
// drop-down; the chosen one is shown as the console shows its lines, and can be reloaded, copied,
// uploaded, deleted (or all of them) and searched. The log folders are watched while the page is open.
class OtherLogsPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Without an instance (not owned) the page lists the launcher's own logs.
    OtherLogsPage(QString id, QString displayName, QString helpPage, BaseInstance* instance = nullptr, QWidget* parent = nullptr);
    ~OtherLogsPage() override;

    QString id() const override { return m_id; }
    QString displayName() const override { return m_displayName; }
    QIcon icon() const override;
    QString helpPage() const override { return m_helpPage; }
    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

public Q_SLOTS:
    // The find shortcuts.
    void findActivated();
    void findNextActivated();
    void findPreviousActivated();

private Q_SLOTS:
    void populateSelectLogBox();
    void on_selectLogBox_currentIndexChanged(int index);
    void on_btnReload_clicked();
    void on_btnPaste_clicked();
    void on_btnCopy_clicked();
    void on_btnDelete_clicked();
    void on_btnClean_clicked();
    void on_btnBottom_clicked();
    void on_trackLogCheckbox_clicked(bool checked);
    void on_wrapCheckbox_clicked(bool checked);
    void on_colorCheckbox_clicked(bool checked);
    void on_findButton_clicked();

private:
    // Log files of the search folders, relative to the base folder, newest first within each folder.
    QStringList getPaths() const;
    void reload();
    void showLiveLog();
    void loadFile();
    void setControlsEnabled(bool enabled);
    void showMessage(const QString& message);
    void UIToModelState();
    void modelStateToUI();
    // A model of the page for one load of a file, with the limits of the settings.
    LogModel* makeFileModel();
    // The trash, else deleted; false when both fail.
    bool removeLogFile(const QString& relativePath, QString* error = nullptr) const;

    QString m_id;
    QString m_displayName;
    QString m_helpPage;
    BaseInstance* m_instance;
    QString m_basePath;
    QStringList m_logSearchPaths;
    QString m_currentFile;
    QFileSystemWatcher m_watcher;

    std::unique_ptr<Ui::OtherLogsPage> ui;
    LogFormatProxyModel* m_proxy;
    // The page's own model, or the application's live log (not owned).
    LogModel* m_model = nullptr;
};
