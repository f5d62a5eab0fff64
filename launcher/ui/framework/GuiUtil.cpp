#include "ui/framework/GuiUtil.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace GuiUtil {

QString trashName()
{
    return QObject::tr("Recycle Bin");
}

namespace {

QDialogButtonBox* addOkCancel(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace

QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QLayout* content)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    return addOkCancel(dialog, layout);
}

QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QWidget* content)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content);
    return addOkCancel(dialog, layout);
}

namespace {

QHash<QString, QString>& rememberedFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

FileChooserHook& chooserHook()
{
    static FileChooserHook hook;
    return hook;
}

QList<QUrl> sideBarFor(const QString& defaultPath)
{
    QSet<QString> folders;
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
                                QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            folders.insert(folder);
    }
    QList<QUrl> urls;
    for (const QString& folder : folders)
        urls.append(QUrl::fromLocalFile(folder));
    urls.append(QUrl::fromLocalFile(defaultPath));
    return urls;
}

QString startFolderFor(const QString& context, const QString& defaultPath)
{
    const QString folder = rememberedFolders().value(context, defaultPath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QFileInfo(folder).absoluteFilePath();
}

FileChooserAnswer runDialog(const FileChooserRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.caption);
    dialog.setSidebarUrls(request.sideBar);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    switch (request.mode) {
        case FileChooserRequest::Mode::OneFile:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChooserRequest::Mode::Files:
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileChooserRequest::Mode::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    if (request.mode != FileChooserRequest::Mode::Folder)
        dialog.setNameFilter(request.filter);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return {accepted ? dialog.selectedFiles() : QStringList(), dialog.directory().absolutePath()};
}

QStringList choose(FileChooserRequest request, const QString& defaultPath, QWidget* parent)
{
    request.sideBar = sideBarFor(defaultPath);
    request.startFolder = startFolderFor(request.context, defaultPath);
    const FileChooserAnswer answer = chooserHook() ? chooserHook()(request) : runDialog(request, parent);
    // Kept whether the user chose or cancelled, so the next chooser opens where this one ended.
    if (!answer.shownFolder.isEmpty())
        rememberedFolders().insert(request.context, QFileInfo(answer.shownFolder).absoluteFilePath());
    return answer.paths;
}

}  // namespace

QString browseForFile(const QString& context, const QString& caption, const QString& filter, const QString& defaultPath, QWidget* parent)
{
    const QStringList files = choose({context, caption, filter, {}, {}, FileChooserRequest::Mode::OneFile}, defaultPath, parent);
    return files.isEmpty() ? QString() : files.first();
}

QStringList browseForFiles(const QString& context,
                           const QString& caption,
                           const QString& filter,
                           const QString& defaultPath,
                           QWidget* parent)
{
    return choose({context, caption, filter, {}, {}, FileChooserRequest::Mode::Files}, defaultPath, parent);
}

QString browseForFolder(const QString& context, const QString& caption, const QString& defaultPath, QWidget* parent)
{
    const QStringList folders = choose({context, caption, {}, {}, {}, FileChooserRequest::Mode::Folder}, defaultPath, parent);
    return folders.isEmpty() ? QString() : folders.first();
}

void setFileChooserHook(FileChooserHook hook)
{
    chooserHook() = std::move(hook);
}

}  // namespace GuiUtil
