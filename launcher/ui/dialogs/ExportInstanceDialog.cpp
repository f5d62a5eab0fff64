#include "ui/dialogs/ExportInstanceDialog.h"

#include "archive/ExportToZipTask.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

QList<QFileInfo> filesBelow(const QString& root)
{
    QList<QFileInfo> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()));
    return files;
}

}  // namespace

ExportInstanceDialog::ExportInstanceDialog(BaseInstance* instance, QWidget* parent) : QDialog(parent), m_instance(instance)
{
    setObjectName(QStringLiteral("ExportInstanceDialog"));
}

int ExportInstanceDialog::exec()
{
    const QString suggested = FS::PathCombine(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                              FS::RemoveInvalidFilenameChars(m_instance->name()) + QStringLiteral(".zip"));
    const QString output =
        QFileDialog::getSaveFileName(parentWidget(), tr("Export %1").arg(m_instance->name()), suggested, tr("Zip (*.zip)"));
    if (output.isEmpty())
        return Rejected;
    const QDir root(m_instance->instanceRoot());
    TVSZip::ExportToZipTask task(output, root, filesBelow(root.path()));
    ProgressDialog progress(parentWidget());
    if (progress.execWithTask(&task))
        return Accepted;
    CustomMessageBox::selectable(parentWidget(), tr("Error"), task.failReason(), QMessageBox::Critical, QMessageBox::Ok,
                                 QMessageBox::NoButton, nullptr, Qt::PlainText)
        ->show();
    return Rejected;
}
