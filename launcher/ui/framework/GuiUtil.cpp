/*
 * Carries a log from text to a shared link, scrubs text for the clipboard, finishes dialogs with
 * OK and Cancel, runs the file choosers and finds the rows a list view shows. An upload passes the
 * settings, the user's consent, the line limit of one service and a progress dialog; refusing
 * either question ends it before a request is made. The three choosers meet in one function, which
 * completes the request, asks the hook or a real dialog, and remembers the last folder. Folders
 * and hook are unlocked statics shared by the whole program, so they belong to the GUI thread.
 */
#include "ui/framework/GuiUtil.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/FileIO.h"
#include "net/NetJob.h"
#include "services/PasteUpload.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "utils/LogAnonymizer.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QListView>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace GuiUtil {

QString trashName()
{
    return QObject::tr("Trash");
}

// The widget must not be null. One without a text property gives an invalid variant, which the
// type check passes over. Filling in uses up the placeholder, so a further call has work to do
// only after a retranslation has brought it back.
void nameTheProgram(QWidget* widget)
{
    const QString name = BuildConfig.launcherDisplayName;
    const QVariant text = widget->property("text");
    if (text.typeId() == QMetaType::QString && text.toString().contains(QLatin1String("%1")))
        widget->setProperty("text", text.toString().arg(name));
    if (widget->toolTip().contains(QLatin1String("%1")))
        widget->setToolTip(widget->toolTip().arg(name));
}

namespace {

// The log service (kind 3) keeps this many lines of a paste; a longer log loses its middle instead of its end.
constexpr qsizetype logServiceLineLimit = 25000;
// Head and tail make 24900 lines together, which leaves 100 under the limit for the banner;
// whoever changes one number has to check the sum again.
constexpr qsizetype keptHeadLines = 10000;
constexpr qsizetype keptTailLines = 14900;
constexpr int logServiceKind = 3;

QString truncationBanner()
{
    const QString dashes(60, QLatin1Char('-'));
    // Padded to the width of the dashed rows: the text has 56 characters, so four dashes are
    // added.
    const QString omitted = QStringLiteral("----- Middle portion omitted to fit mclo.gs size limits ").leftJustified(60, QLatin1Char('-'));
    const QString breaks(10, QLatin1Char('\n'));
    // The banner adds 25 line feeds: ten before, ten after and one for each of its five rows.
    return breaks + dashes + QLatin1Char('\n') + QStringLiteral("----------------------- Log truncated ----------------------\n") + dashes +
           QLatin1Char('\n') + omitted + QLatin1Char('\n') + dashes + QLatin1Char('\n') + breaks;
}

// The first and the last lines of the text around the banner.
QString truncated(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    // A log that ends in a line feed splits into an empty last part, so one part more is taken to
    // get 14900 whole lines. The result has 9999 + 25 + 14900 = 24924 line feeds, below the limit.
    // Head and tail cannot overlap, as the caller comes here only above 25000.
    return parts.first(keptHeadLines).join(QLatin1Char('\n')) + truncationBanner() + parts.last(keptTailLines + 1).join(QLatin1Char('\n'));
}

// Names only the host, which is what tells the user where the text goes. Both values go in with
// one call, so a "%2" inside the name is not taken for a placeholder, and plain text keeps the
// name from being read as markup. Any answer but Yes is a refusal.
bool confirmed(QWidget* parent, const QString& name, const QUrl& base)
{
    const QString text =
        QObject::tr("You are about to upload \"%1\" to %2.\nYou should double-check for personal information.\n\nAre you sure?")
            .arg(name, base.host(QUrl::FullyDecoded));
    QMessageBox* box = CustomMessageBox::selectable(parent, QObject::tr("Confirm Upload"), text, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    return box->exec() == QMessageBox::Yes;
}

// The text to upload, or nothing when the user cancelled the truncation question.
std::optional<QString> fittedToLineLimit(QWidget* parent, const QString& text)
{
    // Counts line feeds, not lines: a text with exactly 25000 passes without a question, one with
    // 25001 asks.
    const qsizetype lines = text.count(QLatin1Char('\n'));
    if (lines <= logServiceLineLimit)
        return text;
    const QString question =
        QObject::tr(
            "The log has %1 lines, more than mclo.gs accepts (%2). The launcher can keep the first %3 and the last %4 lines "
            "and cut out the middle.\n\n"
            "If you choose No, mclo.gs keeps only the first %2 lines and loses the end of the log, where crashes are "
            "usually reported.\n\n"
            "Do you want to truncate the log?")
            .arg(lines)
            .arg(logServiceLineLimit)
            .arg(keptHeadLines)
            .arg(keptTailLines);
    QMessageBox* box =
        CustomMessageBox::selectable(parent, QObject::tr("Confirm Truncation"), question, QMessageBox::Warning,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, nullptr, Qt::PlainText);
    switch (box->exec()) {
        case QMessageBox::Yes:
            return truncated(text);
        case QMessageBox::No:
            return text;
        // Cancel lands here, as does closing the box with Escape, and stops the upload; No still
        // sends the whole text.
        default:
            return std::nullopt;
    }
}

// Shown without waiting for an answer, so the signal handler that calls this returns at once and
// does not hold up the progress dialog.
void showUploadFailure(QWidget* parent, const QString& reason)
{
    CustomMessageBox::selectable(parent, QObject::tr("Failed to upload logs!"), reason, QMessageBox::Critical, QMessageBox::Ok,
                                 QMessageBox::NoButton, nullptr, Qt::PlainText)
        ->show();
}

}  // namespace

std::expected<std::optional<QString>, QString> uploadPaste(const QString& name, const QString& text, QWidget* parent)
{
    Application* app = launcherApplication();
    SettingsObject* settings = app->settings();
    bool isNumber = false;
    int kind = settings->get(QStringLiteral("PastebinType")).toInt(&isNumber);
    // A value that is no number, or one outside 0 to 3 such as 7, falls back to kind 3. This also
    // keeps the cast to quint8 below from cutting anything off.
    if (!isNumber || kind < 0 || kind > logServiceKind)
        kind = logServiceKind;
    const PasteUpload::Type type{quint8(kind)};
    QString baseUrl = settings->get(QStringLiteral("PastebinCustomAPIBase")).toString();
    // An empty setting stands for the service's own address. The validity check comes after this
    // choice, so it covers both.
    if (baseUrl.isEmpty())
        baseUrl = type.defaultBase();
    const QUrl base(baseUrl, QUrl::TolerantMode);
    if (!base.isValid())
        return std::unexpected(QObject::tr("baseURL is not valid"));

    if (!confirmed(parent, name, base))
        return std::nullopt;
    QString upload = text;
    // Only this kind has the line limit; for the others the text goes out as it came.
    if (kind == logServiceKind) {
        const std::optional<QString> fitted = fittedToLineLimit(parent, text);
        if (!fitted)
            return std::nullopt;
        upload = *fitted;
    }

    shared_qobject_ptr<NetJob> job(new NetJob(QStringLiteral("Log Upload"), app->network(), -1));
    // The link is a place that is still to be filled, so it is read only after the dialog below
    // reports success.
    const auto [request, link] = type.make(upload, baseUrl);
    job->addNetAction(request);
    // The connection ends with its context object. That has to be the parent where there is one,
    // because the handler uses it as the owner of the box; without a parent the job serves.
    QObject* context = parent ? static_cast<QObject*>(parent) : job.get();
    QObject::connect(job.get(), &Task::failed, context, [parent](const QString& reason) { showUploadFailure(parent, reason); });
    ProgressDialog dialog(parent);
    // Any result but 1 gives no link. A failed job has already been shown by the handler above, so
    // the caller gets an empty value and not an error to show again.
    if (dialog.execWithTask(job.get()) != 1)
        return std::nullopt;

    // A job can succeed and still bring no link. This is shown here and also returned as an error,
    // unlike a failed job.
    if (link->isEmpty()) {
        const QString reason = QStringLiteral("The upload link is empty");
        showUploadFailure(parent, reason);
        return std::unexpected(reason);
    }
    const QString uploaded = *link;
    // Copied before the box opens, because the box tells the user that it has been done.
    setClipboardText(uploaded);
    // The service's answer is quoted as an attribute, and the box's link filter decides what a click opens.
    CustomMessageBox::selectable(
        parent, QObject::tr("Upload finished"),
        QObject::tr("The <a href=\"%1\">link to the uploaded log</a> has been placed in your clipboard.").arg(uploaded.toHtmlEscaped()),
        QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::RichText)
        ->exec();
    return uploaded;
}

// Bytes that are not valid UTF-8 become replacement characters instead of an error, so a log with
// a few stray bytes can still be uploaded.
std::expected<std::optional<QString>, QString> uploadPaste(const QString& name, const QFileInfo& file, QWidget* parent)
{
    const auto contents = FS::read(file.absoluteFilePath());
    if (!contents)
        return std::unexpected(contents.error());
    return uploadPaste(name, QString::fromUtf8(*contents), parent);
}

// Taken by value, so the scrubbing changes this copy and the caller's string stays as it was.
void setClipboardText(QString text)
{
    anonymizeLog(text);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

namespace {

// The dialog is the parent of the box and deletes it; the fixed object name lets findChild reach
// it.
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

// The dialog must not have a layout yet, since Qt does not replace an existing one. The content
// becomes part of the new layout, which then owns it.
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

// Last folder by context key, held in memory only. Callers that use the same key share one folder.
QHash<QString, QString>& rememberedFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

// An empty function tests as false, which is how choose sees that no hook is set.
FileChooserHook& chooserHook()
{
    static FileChooserHook hook;
    return hook;
}

// The set drops doubles, since two standard locations can be the same folder, for example when the
// desktop location is the home folder. Its order is arbitrary; the default path comes last in any
// case.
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

// A remembered folder goes before the default path. If the one picked is no longer a folder, the
// empty result makes runDialog leave the start folder to the dialog.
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
    // The folder is read after a cancel too, because choose remembers it either way. The selection
    // is dropped then, since a cancelled dialog can still have files marked.
    return {accepted ? dialog.selectedFiles() : QStringList(), dialog.directory().absolutePath()};
}

// Takes the request by value to fill in the two fields the callers leave empty. Both are set
// before the hook is asked, so a test sees the same side bar and start folder as the dialog would.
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
    // The check is needed because first() must not be called on an empty list.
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

// Relies on later rows never lying above earlier ones. With rows 20 pixels high, scrolled by 210
// in a viewport of height 50, row 9 ends at -11 and row 10 at 9, so the search stops at 10; rows
// 10 to 12 are returned and row 13, whose top is 50, ends the loop.
QModelIndexList rowsInView(const QListView* view)
{
    // The first is found by halving; the others follow it.
    const QAbstractItemModel* model = view->model();
    if (!model)
        return {};
    const QModelIndex root = view->rootIndex();
    const QRect viewport = view->viewport()->rect();
    const int rows = model->rowCount(root);
    int low = 0;
    int high = rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QRect rect = view->visualRect(model->index(middle, 0, root));
        // The rectangles are relative to the viewport, so a row scrolled out above has a negative
        // bottom. A row without a rectangle counts as not above, which moves the search toward
        // earlier rows.
        if (rect.isValid() && rect.bottom() < viewport.top())
            low = middle + 1;
        else
            high = middle;
    }
    QModelIndexList visible;
    for (int row = low; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, root);
        const QRect rect = view->visualRect(index);
        if (!rect.isValid() || rect.top() > viewport.bottom())
            break;
        // A row between the first and the last can still lie beside the viewport, so it is skipped
        // without ending the loop.
        if (rect.intersects(viewport))
            visible.append(index);
    }
    return visible;
}

}  // namespace GuiUtil
