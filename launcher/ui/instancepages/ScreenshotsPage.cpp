/*
 * Shows a folder's PNG files as thumbnails and lets the user open, rename, copy, delete or upload
 * them. The view sits on a filter model over a file system model, so its indexes are mapped to the
 * source before a file is looked up. The model is attached when the page is opened, not in the
 * constructor, so until then there is no selection model. Uploads run as tasks under a progress
 * dialog and end with a link on the clipboard. A zero-length timer tells the filter model which
 * rows are in view.
 */
#include "ui/instancepages/ScreenshotsPage.h"
#include "ui_ScreenshotsPage.h"

#include "filesystem/DesktopServices.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "net/NetJob.h"
#include "services/ImgurAPI.h"
#include "tasks/SequentialTask.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GuiUtil.h"
#include "ui/instancepages/CenteredEditingDelegate.h"
#include "ui/instancepages/FilterModel.h"
#include "ui/instancepages/ScreenshotsFSModel.h"

#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// The position of the date column in QFileSystemModel, after name, size and type.
constexpr int modificationDateColumn = 3;

// Keeps the page's upload flag set for the whole upload, its dialogs included.
class UploadScope {
public:
    explicit UploadScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~UploadScope() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

ScreenshotsPage::ScreenshotsPage(QString path, QWidget* parent)
    : QMainWindow(parent),
      ui(new Ui::ScreenshotsPage),
      m_model(std::make_shared<ScreenshotsFSModel>()),
      m_filterModel(std::make_shared<FilterModel>()),
      m_folder(std::move(path))
{
    m_filterModel->setSourceModel(m_model.get());
    m_model->setFilter(QDir::Files);
    // A file system model is read-only by default, which would rule out renaming in the view.
    m_model->setReadOnly(false);
    m_model->setNameFilters({QStringLiteral("*.png")});
    // Hides files that do not match the name filter; otherwise they would be listed but greyed
    // out.
    m_model->setNameFilterDisables(false);
    m_model->sort(modificationDateColumn, Qt::DescendingOrder);
    m_valid = FS::ensureFolderPathExists(m_folder);

    ui->setupUi(this);
    ui->toolBar->insertSpacer(ui->actionView_Folder);
    // Without a configured image host there is nowhere to upload to, so the action is hidden
    // instead of disabled.
    ui->actionUpload->setVisible(ImgurAPI::isConfigured());

    QListView* view = ui->listView;
    view->setIconSize(QSize(128, 128));
    view->setGridSize(QSize(192, 160));
    view->setSpacing(9);
    view->setLayoutMode(QListView::Batched);
    view->setViewMode(QListView::IconMode);
    view->setResizeMode(QListView::Adjust);
    // Editing then starts only through an explicit edit() call, so clicks and the view's own keys
    // do not begin a rename.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Two filters are needed because key presses arrive at the list view itself while paint and
    // resize events go to its viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->setItemDelegate(new CenteredEditingDelegate(this));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ScreenshotsPage::showContextMenu);
    connect(view, &QAbstractItemView::activated, this, &ScreenshotsPage::onItemActivated);

    // Single shot with no delay: starting it again while it is pending merges a burst of paints
    // into one report, made once control is back in the event loop.
    m_rowsInViewReport.setSingleShot(true);
    m_rowsInViewReport.setInterval(0);
    connect(&m_rowsInViewReport, &QTimer::timeout, this, &ScreenshotsPage::reportRowsInView);
    // Newest first: which files come first is known only once the folder is listed.
    connect(m_model.get(), &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        // The model can announce other folders too. Comparing as QDir makes differently written
        // paths to the same folder match.
        if (QDir(folder) == QDir(m_folder)) {
            m_listed = true;
            m_rowsInViewReport.start();
        }
    });
}

// Does nothing until the folder is listed and the filter model is attached; before that, the rows
// in view would not yet be the newest files.
void ScreenshotsPage::reportRowsInView()
{
    if (m_listed && ui->listView->model() == m_filterModel.get())
        m_filterModel->setRowsInView(GuiUtil::rowsInView(ui->listView));
}

ScreenshotsPage::~ScreenshotsPage()
{
    delete ui;
}

void ScreenshotsPage::retranslate()
{
    ui->retranslateUi(this);
}

QMenu* ScreenshotsPage::createPopupMenu()
{
    // The base class returns null when it has nothing to offer. Removing the toolbar's toggle
    // keeps the user from hiding the toolbar through this menu.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

void ScreenshotsPage::openedImpl()
{
    // A folder that could not be created earlier is tried again each time the page is opened, so
    // the page recovers once the obstacle is gone.
    if (!m_valid) {
        m_valid = FS::ensureFolderPathExists(m_folder);
        if (!m_valid)
            return;
    }
    const QModelIndex root = m_model->setRootPath(QDir(m_folder).absolutePath());
    if (!root.isValid()) {
        // Detaching the model also leaves the view without a selection model, which is why
        // selectedFiles() and the rename action test for null.
        ui->listView->setModel(nullptr);
        return;
    }
    if (ui->listView->model() != m_filterModel.get()) {
        // Nothing is in view before the first layout, which asks every row for its icon.
        m_filterModel->setRowsInView({});
        ui->listView->setModel(m_filterModel.get());
        // Connected here and not in the constructor, because the view gets a new selection model
        // each time a model is set.
        connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ScreenshotsPage::onCurrentSelectionChanged);
    }
    // No selection signal has come yet at this point, so the actions are brought up to date by
    // hand.
    onCurrentSelectionChanged(ui->listView->selectionModel()->selection());
    // The view works with the filter model's indexes, so the root is mapped first. It has to
    // follow setModel(), which resets the view's root.
    ui->listView->setRootIndex(m_filterModel->mapFromSource(root));
}

// Returns indexes of the folder model, ready for m_model, and an empty list while no model is
// attached.
QModelIndexList ScreenshotsPage::selectedFiles() const
{
    QModelIndexList files;
    if (const QItemSelectionModel* selection = ui->listView->selectionModel()) {
        // Select All takes every column of the folder model; a file counts once, by its name.
        for (const QModelIndex& index : selection->selectedIndexes()) {
            if (index.column() == 0)
                files.append(m_filterModel->mapToSource(index));
        }
    }
    return files;
}

// Paint and resize events are only observed and passed on, while copy, delete and rename keys are
// consumed by returning true, so the view does not handle them a second time.
bool ScreenshotsPage::eventFilter(QObject* object, QEvent* event)
{
    // Scrolling, a new layout and new thumbnails all end in a paint.
    if (object == ui->listView->viewport() && (event->type() == QEvent::Paint || event->type() == QEvent::Resize)) {
        m_rowsInViewReport.start();
        return QMainWindow::eventFilter(object, event);
    }
    if (object != ui->listView || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        on_actionCopy_File_s_triggered();
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        on_actionDelete_triggered();
        return true;
    }
    if (key->key() == Qt::Key_F2) {
        on_actionRename_triggered();
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

// Ignores its argument, which holds only the newly selected part, and judges the full selection
// instead. Reading actions need every file readable and writing actions every file writable: with
// one read-only file among three, upload stays enabled but delete does not. Copying an image also
// requires exactly one file, and with nothing selected only the folder action remains.
void ScreenshotsPage::onCurrentSelectionChanged(const QItemSelection&)
{
    const QModelIndexList files = selectedFiles();
    bool allReadable = !files.isEmpty();
    bool allWritable = !files.isEmpty();
    for (const QModelIndex& index : files) {
        if (!index.isValid())
            break;
        const QFileInfo info = m_model->fileInfo(index);
        allReadable = allReadable && info.isReadable();
        allWritable = allWritable && info.isWritable();
    }
    ui->actionUpload->setEnabled(allReadable);
    ui->actionCopy_Image->setEnabled(allReadable && files.size() == 1);
    ui->actionCopy_File_s->setEnabled(allReadable);
    ui->actionDelete->setEnabled(allWritable);
    ui->actionRename->setEnabled(allWritable);
    ui->actionView_Folder->setEnabled(true);
}

void ScreenshotsPage::showContextMenu(const QPoint& pos)
{
    // The menu is created for this one use and owned here, so it is freed once exec() returns.
    std::unique_ptr<QMenu> menu(ui->toolBar->createContextMenu(this, tr("Context menu")));
    if (selectedFiles().size() > 1)
        menu->removeAction(ui->actionCopy_Image);
    menu->exec(ui->listView->mapToGlobal(pos));
}

void ScreenshotsPage::onItemActivated(QModelIndex index)
{
    if (index.isValid())
        DesktopServices::openPath(m_model->fileInfo(m_filterModel->mapToSource(index)), false);
}

void ScreenshotsPage::on_actionRename_triggered()
{
    const QModelIndexList selection =
        ui->listView->selectionModel() ? ui->listView->selectionModel()->selectedIndexes() : QModelIndexList();
    // Passes the view's own index, not a mapped one, since edit() expects an index of the model
    // the view shows. With several files selected only the first is edited.
    if (!selection.isEmpty())
        ui->listView->edit(selection.first());
}

void ScreenshotsPage::on_actionCopy_Image_triggered()
{
    const QModelIndexList files = selectedFiles();
    if (files.isEmpty())
        return;
    // Puts the decoded picture on the clipboard, for pasting into an image editor; the
    // neighbouring file action puts references to the files there instead.
    QGuiApplication::clipboard()->setImage(QImage(m_model->fileInfo(files.first()).absoluteFilePath()));
}

void ScreenshotsPage::on_actionCopy_File_s_triggered()
{
    const QModelIndexList files = selectedFiles();
    if (files.isEmpty())
        return;
    // An absolute path already starts with "/": "file://" before it gives the three slashes of a local file.
    QString uris;
    // The text/uri-list format ends each line with a carriage return and line feed, after the last
    // entry as well.
    for (const QModelIndex& index : files)
        uris += QStringLiteral("file://") + m_model->fileInfo(index).absoluteFilePath() + QStringLiteral("\r\n");
    // Not deleted here, because the clipboard takes ownership of the object.
    auto* data = new QMimeData();
    data->setData(QStringLiteral("text/uri-list"), uris.toLocal8Bit());
    QGuiApplication::clipboard()->setMimeData(data);
}

void ScreenshotsPage::on_actionView_Folder_triggered()
{
    DesktopServices::openPath(m_folder, true);
}

void ScreenshotsPage::on_actionDelete_triggered()
{
    // Read before asking, as for an upload: a shot removed or renamed while the question is open takes
    // its index with it. The listed entry itself goes, never what a link points at.
    QStringList paths;
    for (const QModelIndex& index : selectedFiles())
        paths.append(m_model->filePath(index));
    const int count = int(paths.size());
    // In the plural text %n is filled by tr() from the count and %1 by arg(). The single text has
    // only %2, which arg() fills as well, since it replaces the lowest-numbered marker present.
    const QString text = count > 1
                             ? tr("You are about to delete %n screenshots.\n"
                                  "These screenshots will be sent to your %1 if possible - if not they will be permanently deleted!\n\n"
                                  "Are you sure?",
                                  nullptr, count)
                                   .arg(GuiUtil::trashName())
                             : tr("You are about to delete the selected screenshot.\n"
                                  "This screenshot will be sent to your %2 if possible - if not it will be permanently deleted!\n\n"
                                  "Are you sure?")
                                   .arg(GuiUtil::trashName());
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Confirm Deletion"), text, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (box->exec() != QMessageBox::Yes)
        return;
    for (const QString& path : paths) {
        // Permanent deletion is only the fallback for a file that could not be moved to the trash,
        // as the question announced. Each file is handled by itself, so one failure does not stop
        // the rest.
        if (!FS::trash(path))
            FS::deletePath(path);
    }
}

void ScreenshotsPage::on_actionUpload_triggered()
{
    // Read before asking: the folder may change while the question is open.
    QList<QFileInfo> files;
    for (const QModelIndex& index : selectedFiles())
        files.append(m_model->fileInfo(index));
    if (files.isEmpty())
        return;
    const int count = int(files.size());
    const QString host = ImgurAPI::hostName();
    const QString text = count > 1 ? tr("You are about to upload %1 screenshots to %2.\n"
                                        "You should double-check for personal information.\n\n"
                                        "Are you sure?")
                                         .arg(QString::number(count), host)
                                   : tr("You are about to upload the selected screenshot to %1.\n"
                                        "You should double-check for personal information.\n\n"
                                        "Are you sure?")
                                         .arg(host);
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Confirm Upload"), text, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (box->exec() != QMessageBox::Yes)
        return;
    if (count == 1)
        uploadOne(files.first());
    else
        uploadMany(files);
}

// The failure handler is connected before the run so that an early error is shown too. Callers may
// read the upload's result only after true, which needs both a positive dialog result and a task
// that succeeded.
bool ScreenshotsPage::runUpload(Task* task)
{
    connect(task, &Task::failed, this, &ScreenshotsPage::reportFailure);
    ProgressDialog dialog(this);
    dialog.showSkipButton(tr("Abort"));
    return dialog.execWithTask(task) && task->wasSuccessful();
}

void ScreenshotsPage::uploadOne(const QFileInfo& file)
{
    UploadScope scope(m_uploadActive);
    auto job = makeShared<NetJob>(QStringLiteral("Screenshot Upload"));
    // The link object exists from the start but is read only after the upload succeeded. The scope
    // and the job stay alive until this function ends, through the final message box.
    auto [request, link] = ImgurAPI::makeUpload(std::make_shared<ScreenShot>(file));
    job->addNetAction(request);
    if (runUpload(job.get()))
        reportLink(*link, tr("The <a href=\"%1\">link  to the uploaded screenshot</a> has been placed in your clipboard."));
}

void ScreenshotsPage::uploadMany(const QList<QFileInfo>& files)
{
    UploadScope scope(m_uploadActive);
    auto uploads = makeShared<NetJob>(QStringLiteral("Screenshot Upload"));
    QList<std::shared_ptr<ScreenShot>> shots;
    for (const QFileInfo& file : files) {
        // The shot is kept in the list as well as in the request: the album below is built from
        // the same shared objects, so it can use what the uploads store in them. The link half of
        // each pair is not needed here.
        shots.append(std::make_shared<ScreenShot>(file));
        uploads->addNetAction(ImgurAPI::makeUpload(shots.last()).first);
    }
    auto album = makeShared<NetJob>(QStringLiteral("Imgur Album Creation"));
    auto [albumRequest, albumResult] = ImgurAPI::makeAlbum(shots);
    album->addNetAction(albumRequest);
    // The album is made only after every upload succeeded, from their answers.
    auto task = makeShared<SequentialTask>(QString());
    // The order matters: the album request relies on the finished uploads, so they have to be the
    // first step of the sequence.
    task->addTask(uploads);
    task->addTask(album);
    if (!runUpload(task.get()))
        return;
    // All steps can succeed and still leave no album id, and without one no page address can be
    // formed, so this is reported as a failure.
    if (albumResult->id.isEmpty()) {
        CustomMessageBox::selectable(this, tr("Failed to upload screenshots!"), tr("Unknown error"), QMessageBox::Warning)->exec();
        return;
    }
    reportLink(ImgurAPI::albumPageUrl(albumResult->id),
               tr("The <a href=\"%1\">link  to the uploaded album</a> has been placed in your clipboard."));
}

// The text must contain %1 as the target of its link. The clipboard receives the link as it came,
// while the box gets the escaped form: an & stays & in the one and becomes &amp; in the other.
void ScreenshotsPage::reportLink(const QString& link, const QString& text)
{
    qDebug() << "ImgurUpload link" << link;
    QGuiApplication::clipboard()->setText(link);
    // The link comes from the image host: escaped, it cannot leave the attribute, and the box's link
    // guard decides what a click opens.
    CustomMessageBox::selectable(this, tr("Upload finished"), text.arg(link.toHtmlEscaped()), QMessageBox::Information, QMessageBox::Ok,
                                 QMessageBox::NoButton, nullptr, Qt::RichText)
        ->exec();
}

// Uses show() and not exec(), so the handler returns at once and the failed task and its progress
// dialog can finish while the message is open.
void ScreenshotsPage::reportFailure(const QString& reason)
{
    CustomMessageBox::selectable(this, tr("Failed to upload screenshots!"), reason, QMessageBox::Critical, QMessageBox::Ok,
                                 QMessageBox::NoButton, nullptr, Qt::PlainText)
        ->show();
}
