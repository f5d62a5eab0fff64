#pragma once

#include "ui/framework/BasePage.h"

#include <QItemSelection>
#include <QMainWindow>
#include <QTimer>

#include <memory>

class FilterModel;
class QFileInfo;
class Task;
class ScreenshotsFSModel;

namespace Ui {
class ScreenshotsPage;
}

// The instance's screenshot folder as a grid of thumbnails, newest first: renamed in place, deleted to
// the trash, copied as an image or as files, opened, dropped in from elsewhere and uploaded to the
// image host, with the link on the clipboard.
class ScreenshotsPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    // The folder is created when missing; it is listed only once the page is opened.
    explicit ScreenshotsPage(QString path, QWidget* parent = nullptr);
    ~ScreenshotsPage() override;

    QString id() const override { return QStringLiteral("screenshots"); }
    QString displayName() const override { return tr("Screenshots"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("screenshots")); }
    // Refused while an upload runs, so that nothing launches meanwhile.
    bool apply() override { return !m_uploadActive; }
    QString helpPage() const override { return QStringLiteral("Screenshots-management"); }
    void openedImpl() override;
    void retranslate() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    // The main window's menu of bars and docks, without the entry that would hide the tool bar.
    QMenu* createPopupMenu() override;

private Q_SLOTS:
    void on_actionUpload_triggered();
    void on_actionCopy_Image_triggered();
    void on_actionCopy_File_s_triggered();
    void on_actionDelete_triggered();
    void on_actionRename_triggered();
    void on_actionView_Folder_triggered();
    void onItemActivated(QModelIndex index);
    void onCurrentSelectionChanged(const QItemSelection& selected);
    void showContextMenu(const QPoint& pos);

private:
    // Tells the thumbnails which rows the view shows.
    void reportRowsInView();
    // The selected files as folder model indexes, in selection order.
    QModelIndexList selectedFiles() const;
    void uploadOne(const QFileInfo& file);
    void uploadMany(const QList<QFileInfo>& files);
    // Runs the task in a progress dialog that can abort it; true when it succeeded.
    bool runUpload(Task* task);
    void reportLink(const QString& link, const QString& text);
    void reportFailure(const QString& reason);

    Ui::ScreenshotsPage* ui;
    std::shared_ptr<ScreenshotsFSModel> m_model;
    std::shared_ptr<FilterModel> m_filterModel;
    QString m_folder;
    bool m_valid = false;
    bool m_uploadActive = false;
    // Runs once after the view painted or changed size, however often it did.
    QTimer m_rowsInViewReport;
    bool m_listed = false;
};
