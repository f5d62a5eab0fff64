#include "ui/instancepages/OtherLogsPage.h"

#include "app/Application.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "launch/ConsoleSettings.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFormatProxyModel.h"
#include "utils/GZip.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Larger files belong in a viewer made for them.
constexpr qint64 maxFileSize = 12 * 1024 * 1024;

SettingsObject* globalSettings()
{
    Application* app = launcherApplication();
    return app ? app->settings() : nullptr;
}

}  // namespace

OtherLogsPage::OtherLogsPage(QString id, QString displayName, QString helpPage, BaseInstance* instance, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_displayName(std::move(displayName)), m_helpPage(std::move(helpPage)), m_instance(instance)
{
    setObjectName(QStringLiteral("OtherLogsPage"));
    resize(657, 538);
    if (m_instance) {
        m_basePath = m_instance->gameRoot();
        m_logSearchPaths = {FS::PathCombine(m_basePath, QStringLiteral("crash-reports")),
                            FS::PathCombine(m_basePath, QStringLiteral("logs")), m_basePath};
    } else {
        m_basePath = QDir::currentPath();
        m_logSearchPaths = {QStringLiteral("logs")};
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    auto* row = new QHBoxLayout;
    m_selectLogBox = new QComboBox(this);
    m_selectLogBox->setObjectName(QStringLiteral("selectLogBox"));
    m_selectLogBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_selectLogBox);
    m_btnReload = new QPushButton(tr("&Reload"), this);
    m_btnReload->setObjectName(QStringLiteral("btnReload"));
    m_btnReload->setToolTip(tr("Reload the contents of the log from the disk"));
    row->addWidget(m_btnReload);
    layout->addLayout(row);
    m_text = new LogView(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setCenterOnScroll(false);
    m_text->setEnabled(false);
    layout->addWidget(m_text);

    m_proxy = new LogFormatProxyModel(this);
    m_fileModel = new LogModel(this);
    SettingsObject* limits = m_instance ? m_instance->settings() : globalSettings();
    if (SettingsObject* settings = globalSettings())
        m_proxy->setFont(LogFormatProxyModel::consoleFont(settings));
    if (limits) {
        m_fileModel->setMaxLines(getConsoleMaxLines(limits));
        m_fileModel->setStopOnOverflow(shouldStopOnConsoleOverflow(limits));
    }
    m_fileModel->setOverflowMessage(tr("Cannot display this log since the log length surpassed %1 lines.").arg(m_fileModel->getMaxLines()));
    m_text->setModel(m_proxy);

    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &OtherLogsPage::populateSelectLogBox);
    QMetaObject::connectSlotsByName(this);
}

QIcon OtherLogsPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("log"));
}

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
        const QDir dir(base.absoluteFilePath(folder));
        QStringList patterns{QStringLiteral("*.log"), QStringLiteral("*.log.gz")};
        if (dir.absolutePath() != base.absolutePath())
            patterns.append(QStringLiteral("*.txt"));
        const QFileInfoList files = dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Time | QDir::IgnoreCase);
        for (const QFileInfo& file : files)
            paths.append(base.relativeFilePath(file.absoluteFilePath()));
    }
    return paths;
}

void OtherLogsPage::populateSelectLogBox()
{
    const QString previous = m_currentFile;
    {
        const QSignalBlocker blocker(m_selectLogBox);
        m_selectLogBox->clear();
        if (!m_instance)
            m_selectLogBox->addItem(tr("Current logs"));
        m_selectLogBox->addItems(getPaths());
        if (!previous.isEmpty()) {
            const int found = m_selectLogBox->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0) {
                m_selectLogBox->setCurrentIndex(found);
                setControlsEnabled(true);
                return;
            }
            setControlsEnabled(false);
        }
    }
    on_selectLogBox_currentIndexChanged(m_selectLogBox->currentIndex());
}

void OtherLogsPage::on_selectLogBox_currentIndexChanged(int index)
{
    if (!m_instance && index == 0) {
        m_currentFile.clear();
        reload();
        return;
    }
    const QString file = index >= 0 ? m_selectLogBox->itemText(index) : QString();
    if (file.isEmpty() || !QFileInfo::exists(FS::PathCombine(m_basePath, file))) {
        m_currentFile.clear();
        m_text->clear();
        setControlsEnabled(false);
        return;
    }
    m_currentFile = file;
    reload();
}

void OtherLogsPage::on_btnReload_clicked()
{
    reload();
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
    loadFile(FS::PathCombine(m_basePath, m_currentFile));
}

void OtherLogsPage::showLiveLog()
{
    Application* app = launcherApplication();
    m_proxy->setSourceModel(app ? app->logModel() : nullptr);
    m_text->scrollToBottom();
    setControlsEnabled(true);
}

void OtherLogsPage::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setControlsEnabled(false);
        m_btnReload->setEnabled(true);
        // The file name and the system's reason are shown as they are.
        CustomMessageBox::selectable(this, tr("Error"), tr("Unable to open %1 for reading: %2").arg(m_currentFile, file.errorString()),
                                     QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
            ->show();
        m_currentFile.clear();
        return;
    }
    if (file.size() > maxFileSize) {
        showMessage(tr("The file (%1) is too big. You may want to open it in a viewer optimized for large files.").arg(path));
        return;
    }

    m_proxy->setSourceModel(nullptr);
    m_fileModel->clear();
    MessageLevel previous = MessageLevel::Unknown;
    if (path.endsWith(QLatin1String(".gz"))) {
        QByteArray pending;
        const QString error = GZip::readGzFileByBlocks(&file, [&](const QByteArray& block) {
            pending += block;
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                readLine(pending.left(end), previous);
                pending.remove(0, end + 1);
                if (m_fileModel->isOverFlow())
                    return false;
            }
            return true;
        });
        if (!error.isEmpty()) {
            showMessage(tr("The file (%1) encountered an error when reading: %2.").arg(path, error));
            return;
        }
        if (!m_fileModel->isOverFlow())
            readLine(pending, previous);
    } else {
        while (!file.atEnd() && !m_fileModel->isOverFlow())
            readLine(file.readLine(), previous);
    }
    m_proxy->setSourceModel(m_fileModel);
    m_text->scrollToBottom();
    setControlsEnabled(true);
}

void OtherLogsPage::readLine(QByteArray line, MessageLevel& previous)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return;
    const QString text = QString::fromUtf8(line);
    // The launcher's own log names each line's level; the game's logs are read as they are, until their
    // levels are guessed with the log parser.
    MessageLevel level = previous;
    if (!m_instance) {
        QString copy = text;
        level = MessageLevel::takeFromLauncherLine(copy);
    }
    previous = level;
    m_fileModel->append(level, text);
}

void OtherLogsPage::setControlsEnabled(bool enabled)
{
    m_btnReload->setEnabled(enabled);
    m_text->setEnabled(enabled);
}

void OtherLogsPage::showMessage(const QString& message)
{
    m_proxy->setSourceModel(nullptr);
    m_text->document()->setDefaultFont(m_proxy->font());
    m_text->setPlainText(message);
}
