/*
 * Shows an instance folder as a checkable tree and packs what stays checked into a zip. A
 * QFileSystemModel feeds a FileIgnoreProxy, which holds the unchecked paths and serves twice: as
 * the tree's model and, through filterFile(), as the filter of the archive's file list. Both
 * buttons end in done(), which saves the unchecked paths and then either closes or runs
 * doExport(). That asks for a target, puts the icon into the folder, collects the files and runs
 * the zip task under a progress dialog.
 */
#include "ui/dialogs/ExportInstanceDialog.h"

#include "app/Application.h"
#include "archive/ExportToZipTask.h"
#include "archive/ZipContents.h"
#include "filesystem/Copy.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "services/IconList.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ExportIgnores.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/FileIgnoreProxy.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

ExportInstanceDialog::ExportInstanceDialog(BaseInstance* instance, QWidget* parent) : QDialog(parent), m_instance(instance)
{
    setObjectName(QStringLiteral("ExportInstanceDialog"));
    setWindowTitle(tr("Export Instance"));
    resize(720, 625);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_treeView = new QTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setAlternatingRowColors(true);
    m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeView->setSortingEnabled(true);
    m_treeView->header()->setStretchLastSection(false);
    layout->addWidget(m_treeView);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);

    const QString root = instance->instanceRoot();
    auto* model = new QFileSystemModel(this);
    model->setIconProvider(&m_icons);
    m_proxy = new FileIgnoreProxy(root, this);
    m_proxy->setSourceModel(model);
    ExportIgnores::addTo(*m_proxy, root, instance->gameRoot());
    // Loaded before the view gets the model, so the tree opens with the choices saved last time.
    m_proxy->loadBlockedPathsFromFile(ignoreFileName());

    m_treeView->setModel(m_proxy);
    // The view takes only indexes of its own model, so the folder's index goes through the proxy.
    m_treeView->setRootIndex(m_proxy->mapFromSource(model->index(root)));
    m_treeView->sortByColumn(0, Qt::AscendingOrder);
    // Connected before setRootPath(): the file system model reads folders in the background and
    // reports their rows later.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &ExportInstanceDialog::rowsInserted);

    model->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    model->setRootPath(root);
    m_treeView->setRootIndex(m_proxy->mapFromSource(model->index(root)));
    m_treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_treeView->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

QString ExportInstanceDialog::ignoreFileName() const
{
    return FS::PathCombine(m_instance->instanceRoot(), QStringLiteral(".packignore"));
}

// Opens folders as their rows arrive, where the proxy asks for it; last is inclusive. Rows without
// a valid parent are passed over.
void ExportInstanceDialog::rowsInserted(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex item = m_proxy->index(row, 0, parent);
        if (item.parent().isValid() && m_proxy->shouldExpand(item))
            m_treeView->expand(item);
    }
}

// accept() and reject() both arrive here. doExport() closes through QDialog::done(), not this
// override, so the paths are saved once and the export does not start again.
void ExportInstanceDialog::done(int result)
{
    m_proxy->saveBlockedPathsToFile(ignoreFileName());
    if (result == QDialog::Accepted)
        doExport();
    else
        QDialog::done(result);
}

void ExportInstanceDialog::doExport()
{
    const QString name = m_instance->name();
    const QString suggested = FS::PathCombine(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                              FS::RemoveInvalidFilenameChars(name, QLatin1Char('-')) + QStringLiteral(".zip"));
    const QString output = QFileDialog::getSaveFileName(this, tr("Export %1").arg(name), suggested, QStringLiteral("Zip (*.zip)"));
    // Cancelling the file dialog yields an empty name and closes this dialog too, as rejected.
    if (output.isEmpty()) {
        QDialog::done(QDialog::Rejected);
        return;
    }

    // Must precede the collecting below, or an icon newly put into the folder would be missing
    // from the list.
    SaveIcon(m_instance);

    const QString root = m_instance->instanceRoot();
    QList<QFileInfo> files;
    // True means the file stays out of the archive.
    const auto leftOut = [this](const QFileInfo& file) { return m_proxy->filterFile(file); };
    if (!TVSZip::collectFileListRecursively(root, QString(), &files, leftOut)) {
        QMessageBox::warning(this, tr("Error"), tr("Unable to export instance"), QMessageBox::Ok);
        QDialog::done(QDialog::Rejected);
        return;
    }

    // The shared pointer keeps the task alive until this function returns, past the end of
    // execWithTask().
    auto task = std::make_shared<TVSZip::ExportToZipTask>(output, QDir(root), files, QString(), true);
    connect(task.get(), &Task::failed, this, [this](const QString& reason) {
        CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                     Qt::PlainText)
            ->show();
    });
    ProgressDialog progress(this);
    progress.showSkipButton(ProgressDialog::tr("Abort"));
    const int succeeded = progress.execWithTask(task.get());
    QDialog::done(succeeded ? QDialog::Accepted : QDialog::Rejected);
}

void SaveIcon(BaseInstance* instance)
{
    const QString key = instance->iconKey();
    const TVSIcon* icon = launcherApplication()->icons()->icon(key);
    // An unknown key and a built-in icon both leave the folder as it is.
    if (!icon || icon->isBuiltIn())
        return;
    const QString root = instance->instanceRoot();
    const QString file = icon->getFilePath();
    if (!file.isNull()) {
        FS::copy copy(file, FS::PathCombine(root, QFileInfo(file).fileName()));
        copy();
        return;
    }
    // An icon without a file is drawn at its largest size by area: of 16x16 (256) and 128x128
    // (16384) the second wins, and on a tie the first found stays.
    const QIcon picture = icon->icon();
    const QList<QSize> sizes = picture.availableSizes();
    // first() needs a non-empty list.
    if (sizes.isEmpty())
        return;
    QSize largest = sizes.first();
    for (const QSize& size : sizes) {
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    }
    picture.pixmap(largest).save(FS::PathCombine(root, key + QStringLiteral(".png")));
}
