/*
 * Lists log files in a drop-down and loads the chosen one into a line model, which the text view
 * shows through a formatting proxy. m_currentFile steers the page: it holds the chosen path
 * relative to the base folder, and empty means no file or, without an instance, the live log.
 * Choosing an entry sets it and calls reload(), which leads to loadFile() or showLiveLog(). With
 * an instance one model is kept and refilled; without one the model is swapped between the
 * application's live log and a new one per file. Folder changes rebuild the list and keep the
 * choice if it is still there.
 */
#include "ui/instancepages/OtherLogsPage.h"
#include "ui_OtherLogsPage.h"

#include "app/Application.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "launch/ConsoleSettings.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/BasePageContainer.h"
#include "ui/framework/GuiUtil.h"
#include "ui/instancepages/ConsoleTools.h"
#include "ui/instancepages/LogFileReader.h"
#include "ui/instancepages/LogFormatProxyModel.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Up to this many paths are named in a message's text, more in its details.
constexpr qsizetype pathsInText = 5;

// Null when there is no application object; callers then keep the defaults of the model and the
// proxy.
SettingsObject* globalSettings()
{
    Application* app = launcherApplication();
    return app ? app->settings() : nullptr;
}

QString overflowMessage(int capacity)
{
    return QObject::tr("Cannot display this log since the log length surpassed %1 lines.").arg(capacity);
}

// The message is built last, from the model's own limit, so it names the number in force even when
// the settings are null. With a limit of 1000 it ends in "surpassed 1000 lines."
void setLimits(LogModel& model, SettingsObject* settings)
{
    if (settings) {
        model.setMaxLines(getConsoleMaxLines(settings));
        model.setStopOnOverflow(shouldStopOnConsoleOverflow(settings));
    }
    model.setOverflowMessage(overflowMessage(model.getMaxLines()));
}

// A message box listing paths: in its text while they are few, else in its details.
QMessageBox* pathsBox(QWidget* parent,
                      const QString& title,
                      const QString& fewText,
                      const QString& manyText,
                      const QStringList& paths,
                      QMessageBox::Icon icon,
                      QMessageBox::StandardButtons buttons,
                      QMessageBox::StandardButton defaultButton)
{
    // Five paths still go into the text through the %1 of fewText; with six, manyText is shown
    // unchanged and the paths move to the details. Plain text keeps a file name from being read as
    // markup.
    const bool few = paths.size() <= pathsInText;
    const QString joined = paths.join(QLatin1Char('\n'));
    QMessageBox* box = CustomMessageBox::selectable(parent, title, few ? fewText.arg(joined) : manyText, icon, buttons, defaultButton,
                                                    nullptr, Qt::PlainText);
    if (!few)
        box->setDetailedText(joined);
    return box;
}

}  // namespace

OtherLogsPage::OtherLogsPage(QString id, QString displayName, QString helpPage, BaseInstance* instance, QWidget* parent)
    : QWidget(parent),
      m_id(std::move(id)),
      m_displayName(std::move(displayName)),
      m_helpPage(std::move(helpPage)),
      m_instance(instance),
      ui(std::make_unique<Ui::OtherLogsPage>())
{
    // With an instance the search folders come from it; otherwise only "logs" under the working
    // directory is searched.
    if (m_instance) {
        m_basePath = m_instance->gameRoot();
        m_logSearchPaths = m_instance->getLogFileSearchPaths();
    } else {
        m_basePath = QDir::currentPath();
        m_logSearchPaths = {QStringLiteral("logs")};
    }

    ui->setupUi(this);
    m_proxy = new LogFormatProxyModel(this);
    // An instance page owns its model as a child and has no live log to follow, so the tracking
    // box is hidden. The launcher page starts on the application's model, which stays null without
    // an application.
    if (m_instance) {
        m_model = new LogModel(this);
        ui->trackLogCheckbox->setVisible(false);
    } else if (Application* app = launcherApplication()) {
        m_model = app->logModel();
    }
    if (SettingsObject* settings = globalSettings())
        m_proxy->setFont(LogFormatProxyModel::consoleFont(settings));
    ui->text->setModel(m_proxy);

    // Own model: the limits come from the instance's settings. Shared live log: it already has a
    // state, so the check boxes are set from it and its limits are left alone.
    if (m_instance)
        setLimits(*m_model, m_instance->settings());
    else
        modelStateToUI();
    m_proxy->setSourceModel(m_model);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &OtherLogsPage::populateSelectLogBox);

    ConsoleTools::addFindShortcuts(this);
    connect(ui->searchBar, &QLineEdit::returnPressed, this, &OtherLogsPage::on_findButton_clicked);
}

OtherLogsPage::~OtherLogsPage() = default;

QIcon OtherLogsPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("log"));
}

void OtherLogsPage::retranslate()
{
    ui->retranslateUi(this);
}

// The list is filled on each opening, since changes made while the page was closed were not
// watched.
void OtherLogsPage::openedImpl()
{
    for (const QString& folder : std::as_const(m_logSearchPaths)) {
        if (m_watcher.addPath(folder))
            qDebug() << "Started watching" << folder;
        else
            qDebug() << "Failed to start watching" << folder;
    }
    populateSelectLogBox();
}

void OtherLogsPage::closedImpl()
{
    for (const QString& folder : std::as_const(m_logSearchPaths)) {
        if (m_watcher.removePath(folder))
            qDebug() << "Stopped watching" << folder;
        else
            qDebug() << "Failed to stop watching" << folder;
    }
}

QStringList OtherLogsPage::getPaths() const
{
    const QDir base(m_basePath);
    QStringList paths;
    for (const QString& folder : m_logSearchPaths) {
        // Text files count as logs only outside the base folder, because the game keeps other .txt
        // files, such as options.txt, in its root. The comparison is of the path strings as given.
        QStringList patterns{QStringLiteral("*.log"), QStringLiteral("*.log.gz")};
        if (folder != m_basePath)
            patterns.append(QStringLiteral("*.txt"));
        QFileInfoList files = QDir(base.absoluteFilePath(folder)).entryInfoList(patterns, QDir::Files | QDir::Readable);
        // Newest first; equal times fall back to the file name, so that the order does not change
        // between two listings of the same files.
        std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const QDateTime first = a.lastModified();
            const QDateTime second = b.lastModified();
            return first != second ? first > second : a.fileName() < b.fileName();
        });
        // These relative paths serve as both the drop-down's texts and the values of
        // m_currentFile, which is how a choice is found again after a refill. A file latest.log in
        // the folder logs becomes "logs/latest.log".
        for (const QFileInfo& file : std::as_const(files))
            paths.append(base.relativeFilePath(file.absoluteFilePath()));
    }
    return paths;
}

// Runs on opening and on every change in a watched folder. It keeps the current choice when it can
// and otherwise hands over to the selection slot.
void OtherLogsPage::populateSelectLogBox()
{
    const QString previous = m_currentFile;
    {
        // Clearing and adding items moves the current index. Unblocked, that would run the
        // selection slot in the middle of the refill, forgetting the current file or loading
        // another.
        const QSignalBlocker blocker(ui->selectLogBox);
        ui->selectLogBox->clear();
        if (!m_instance)
            ui->selectLogBox->addItem(tr("Current logs"));
        ui->selectLogBox->addItems(getPaths());
    }
    if (!previous.isEmpty()) {
        const int found = ui->selectLogBox->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The file is still listed, so only the index is restored. Its contents are not read
        // again, which keeps the text and the scroll position while a log is being written; Reload
        // fetches the new lines.
        if (found >= 0) {
            const QSignalBlocker blocker(ui->selectLogBox);
            ui->selectLogBox->setCurrentIndex(found);
            setControlsEnabled(true);
            return;
        }
        setControlsEnabled(false);
    } else if (!m_instance) {
        const QSignalBlocker blocker(ui->selectLogBox);
        ui->selectLogBox->setCurrentIndex(0);
        setControlsEnabled(true);
    }
    // No earlier choice, or its file is gone: the slot is called directly for the entry the
    // refilled box now stands on. That is the live log without an instance, else the first file
    // listed, or -1 when the box is empty.
    on_selectLogBox_currentIndexChanged(ui->selectLogBox->currentIndex());
}

void OtherLogsPage::on_selectLogBox_currentIndexChanged(int index)
{
    // Without an instance entry 0 is the live log, not a file. The name is cleared before
    // reload(), which picks the live log by its being empty.
    if (!m_instance && index == 0) {
        m_currentFile.clear();
        reload();
        setControlsEnabled(true);
        return;
    }
    const QString file = index >= 0 ? ui->selectLogBox->itemText(index) : QString();
    // The file may have been removed since it was listed, so its existence is checked again before
    // it becomes the current one.
    if (file.isEmpty() || !QFileInfo::exists(FS::PathCombine(m_basePath, file))) {
        m_currentFile.clear();
        ui->text->clear();
        setControlsEnabled(false);
        return;
    }
    m_currentFile = file;
    reload();
    // A file that could not be opened has been forgotten, with only Reload left.
    if (!m_currentFile.isEmpty())
        setControlsEnabled(true);
}

// For the live log the same button is labelled Clear by setControlsEnabled() and empties the model
// instead of reading anything.
void OtherLogsPage::on_btnReload_clicked()
{
    if (m_instance || !m_currentFile.isEmpty()) {
        reload();
        return;
    }
    m_model->clear();
    if (m_container)
        m_container->refreshContainer();
}

void OtherLogsPage::reload()
{
    if (m_currentFile.isEmpty()) {
        if (m_instance)
            setControlsEnabled(false);
        else
            showLiveLog();
        return;
    }
    loadFile();
}

// Switches the page back to the application's model. Only a model whose parent is this page is
// deleted, so the shared log survives repeated calls.
void OtherLogsPage::showLiveLog()
{
    if (m_model && m_model->parent() == this)
        m_model->deleteLater();
    Application* app = launcherApplication();
    m_model = app ? app->logModel() : nullptr;
    m_proxy->setSourceModel(m_model);
    ui->text->setModel(m_proxy);
    ui->text->scrollToBottom();
    // The check boxes win over the state stored in the live log, so wrapping, colours and tracking
    // stay as the user last set them here.
    UIToModelState();
    setControlsEnabled(true);
}

// Replaces the model of the previous file, if the page owns it. Deletion is deferred, as the proxy
// still refers to the old model until loadFile() gives it the new source. The limits are read
// anew, so changed settings apply from the next load.
LogModel* OtherLogsPage::makeFileModel()
{
    if (m_model && m_model->parent() == this)
        m_model->deleteLater();
    auto* model = new LogModel(this);
    setLimits(*model, globalSettings());
    return model;
}

void OtherLogsPage::loadFile()
{
    const QString path = FS::PathCombine(m_basePath, m_currentFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setControlsEnabled(false);
        ui->btnReload->setEnabled(true);
        // The file name and the system's reason are shown as they are.
        CustomMessageBox::selectable(this, tr("Error"), tr("Unable to open %1 for reading: %2").arg(m_currentFile, file.errorString()),
                                     QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
            ->exec();
        m_currentFile.clear();
        return;
    }
    // Checked before the model is touched, so an oversized file costs no reading and only the
    // message appears.
    if (file.size() > LogFileReader::maxFileSize) {
        showMessage(LogFileReader::tooBigText(path));
        return;
    }

    // The view is detached while the model is filled, so it does not have to follow each added
    // line; it is attached again once reading has succeeded.
    ui->text->clear();
    ui->text->setModel(nullptr);
    // The launcher page needs a separate model here: the next step clears the model, which would
    // otherwise wipe the application's live log.
    if (!m_instance)
        m_model = makeFileModel();
    m_model->clear();
    const auto levels = m_instance ? LogFileReader::Levels::Game : LogFileReader::Levels::Launcher;
    // On failure the view stays without a model and shows the reason as its text.
    if (const auto read = LogFileReader(*m_model, levels).read(file, path); !read) {
        showMessage(read.error());
        return;
    }

    if (!m_instance)
        m_proxy->setSourceModel(m_model);
    ui->text->setModel(m_proxy);
    ui->text->scrollToBottom();
    // A new model knows nothing of the check boxes, so their state is copied into it. An
    // instance's model is reused and keeps its own.
    if (!m_instance) {
        UIToModelState();
        setControlsEnabled(true);
    }
}

// Sets the buttons for one of three situations: an instance's file, a launcher file, or the live
// log. It reads m_currentFile, so that must be up to date before the call. With true on the live
// log, Clear and tracking are enabled while Delete and Clean stay off; on a launcher file, Delete
// and Clean are enabled and tracking is off.
void OtherLogsPage::setControlsEnabled(bool enabled)
{
    if (m_instance) {
        ui->btnDelete->setEnabled(enabled);
        ui->btnClean->setEnabled(enabled);
    } else if (!m_currentFile.isEmpty()) {
        ui->btnReload->setText(tr("&Reload"));
        ui->btnReload->setToolTip(tr("Reload the contents of the log from the disk"));
        ui->btnDelete->setEnabled(enabled);
        ui->btnClean->setEnabled(enabled);
        ui->trackLogCheckbox->setEnabled(false);
    } else {
        ui->btnReload->setText(tr("Clear"));
        ui->btnReload->setToolTip(tr("Clear the log"));
        ui->btnDelete->setEnabled(false);
        ui->btnClean->setEnabled(false);
        ui->trackLogCheckbox->setEnabled(enabled);
    }
    ui->btnReload->setEnabled(enabled);
    ui->btnCopy->setEnabled(enabled);
    ui->btnPaste->setEnabled(enabled);
    ui->text->setEnabled(enabled);
}

// The text is set after the model is removed, so it stands alone in the view. The font is taken
// from the proxy, so the message looks like the log lines it replaces.
void OtherLogsPage::showMessage(const QString& message)
{
    ui->text->setModel(nullptr);
    ui->text->document()->setDefaultFont(m_proxy->font());
    ui->text->setPlainText(message);
}

void OtherLogsPage::UIToModelState()
{
    if (m_model)
        ConsoleTools::UIToModelState(*m_model, {ui->trackLogCheckbox, ui->wrapCheckbox, ui->colorCheckbox});
}

void OtherLogsPage::modelStateToUI()
{
    if (m_model)
        ConsoleTools::modelStateToUI(*m_model, ui->text, {ui->trackLogCheckbox, ui->wrapCheckbox, ui->colorCheckbox});
}

void OtherLogsPage::on_btnPaste_clicked()
{
    // The live log has no file name, so the page's display name goes with the upload. What is sent
    // is the text in the view, not the file on disk.
    const QString name = m_currentFile.isEmpty() ? m_displayName : m_currentFile;
    const auto result = GuiUtil::uploadPaste(name, ui->text->toPlainText(), this);
    if (!result)
        qWarning() << "Log upload failed:" << result.error();
}

void OtherLogsPage::on_btnCopy_clicked()
{
    GuiUtil::setClipboardText(ui->text->toPlainText());
}

// The trash is tried first and permanent removal second. The error text comes from the second
// attempt and is written only when both fail and the caller passed a pointer.
bool OtherLogsPage::removeLogFile(const QString& relativePath, QString* error) const
{
    // The listed entry itself: a link goes, never what it points to.
    const QString path = FS::PathCombine(m_basePath, relativePath);
    if (FS::trash(path, nullptr))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

void OtherLogsPage::on_btnDelete_clicked()
{
    if (m_currentFile.isEmpty()) {
        setControlsEnabled(false);
        return;
    }
    const QString question = tr("You are about to delete \"%1\".\nThis log will be sent to your %2 if possible - if not it will be "
                                "permanently gone!\n\nAre you sure?")
                                 .arg(m_currentFile, GuiUtil::trashName());
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Confirm Deletion"), question, QMessageBox::Question,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    // Closing the box with Escape counts as No, so nothing is deleted by dismissing it.
    box->setEscapeButton(QMessageBox::No);
    if (box->exec() == QMessageBox::No)
        return;
    QString error;
    if (!removeLogFile(m_currentFile, &error))
        CustomMessageBox::selectable(this, tr("Error"), tr("Unable to delete %1: %2").arg(m_currentFile, error), QMessageBox::Critical,
                                     QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
            ->exec();
}

void OtherLogsPage::on_btnClean_clicked()
{
    // The folders are listed again here, so the question and the deletion cover the same set:
    // every listed file, not just the chosen one.
    const QStringList paths = getPaths();
    if (paths.isEmpty())
        return;
    QMessageBox* box = pathsBox(this, tr("Confirm Cleanup"), tr("Are you sure you want to delete all these files?\n%1"),
                                tr("Are you sure you want to delete all log files?"), paths, QMessageBox::Question,
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (box->exec() != QMessageBox::Ok)
        return;
    QStringList failed;
    // One failure does not stop the rest; the files that could not be removed are gathered and
    // reported together.
    for (const QString& path : paths) {
        qDebug() << "Deleting log" << path;
        if (!removeLogFile(path))
            failed.append(path);
    }
    if (failed.isEmpty())
        return;
    pathsBox(this, tr("Error"), tr("Couldn't delete some files:\n%1"), tr("Couldn't delete some files!"), failed, QMessageBox::Critical,
             QMessageBox::Ok, QMessageBox::Ok)
        ->exec();
}

void OtherLogsPage::on_btnBottom_clicked()
{
    ui->text->scrollToBottom();
}

// An unchecked box suspends the model, hence the negation.
void OtherLogsPage::on_trackLogCheckbox_clicked(bool checked)
{
    if (m_model)
        m_model->suspend(!checked);
}

// The view is changed first, so the choice takes effect even without a model; the model stores it
// for later, and the view returns to the end.
void OtherLogsPage::on_wrapCheckbox_clicked(bool checked)
{
    ui->text->setWordWrap(checked);
    if (!m_model)
        return;
    m_model->setLineWrap(checked);
    ui->text->scrollToBottom();
}

void OtherLogsPage::on_colorCheckbox_clicked(bool checked)
{
    ui->text->setColorLines(checked);
    if (!m_model)
        return;
    m_model->setColorLines(checked);
    ui->text->scrollToBottom();
}

// Also runs on Return in the search bar. With Shift held the search goes backwards, as in
// findPreviousActivated().
void OtherLogsPage::on_findButton_clicked()
{
    ConsoleTools::find(ui->text, ui->searchBar, ConsoleTools::shiftHeld());
}

void OtherLogsPage::findActivated()
{
    ConsoleTools::focusSearch(ui->searchBar);
}

void OtherLogsPage::findNextActivated()
{
    ConsoleTools::find(ui->text, ui->searchBar, false);
}

void OtherLogsPage::findPreviousActivated()
{
    ConsoleTools::find(ui->text, ui->searchBar, true);
}
