#pragma once

#include "ui/framework/BasePage.h"
#include "utils/MessageLevel.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QWidget>

class BaseInstance;
class LogFormatProxyModel;
class LogModel;
class LogView;
class QComboBox;
class QPushButton;

// Stand-in for the log files page, replaced by the other instance pages' issue: it lists the log files of
// the launcher's "logs" folder (after its live log) or of an instance's log folders, and shows the chosen
// one read-only. Copying, uploading, deleting and searching come with that issue.
class OtherLogsPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Without an instance (not owned) the page lists the launcher's own logs.
    OtherLogsPage(QString id, QString displayName, QString helpPage, BaseInstance* instance = nullptr, QWidget* parent = nullptr);

    QString id() const override { return m_id; }
    QString displayName() const override { return m_displayName; }
    QIcon icon() const override;
    QString helpPage() const override { return m_helpPage; }
    void openedImpl() override;
    void closedImpl() override;

private Q_SLOTS:
    void populateSelectLogBox();
    void on_selectLogBox_currentIndexChanged(int index);
    void on_btnReload_clicked();

private:
    // Log files of the search folders, relative to the base folder, newest first within each folder.
    QStringList getPaths() const;
    void reload();
    void showLiveLog();
    void loadFile(const QString& path);
    void readLine(QByteArray line, MessageLevel& previous);
    void setControlsEnabled(bool enabled);
    void showMessage(const QString& message);

    QString m_id;
    QString m_displayName;
    QString m_helpPage;
    BaseInstance* m_instance;
    QString m_basePath;
    QStringList m_logSearchPaths;
    QString m_currentFile;
    QFileSystemWatcher m_watcher;

    QComboBox* m_selectLogBox;
    QPushButton* m_btnReload;
    LogView* m_text;
    LogFormatProxyModel* m_proxy;
    LogModel* m_fileModel;
};
