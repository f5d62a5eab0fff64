#include "instances/InstanceTask.h"

#include "app/Application.h"
#include "components/MinecraftLoadAndCheck.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
#include "ui/dialogs/CustomMessageBox.h"

#include <QApplication>
#include <QDebug>
#include <QPushButton>

namespace {

const QString disabledSuffix = QStringLiteral(".disabled");

// The global settings of the running launcher, for the questions asked outside any task.
SettingsObject* launcherSettings()
{
    const Application* app = launcherApplication();
    return app ? app->settings() : nullptr;
}

}  // namespace

InstanceTask::InstanceTask(bool showDebug) : Task(showDebug) {}

InstanceTask::~InstanceTask() = default;

void InstanceTask::setOverride(bool override, const QString& instanceId)
{
    m_overrideExisting = override;
    if (!instanceId.isEmpty())
        m_instanceToOverride = instanceId;
}

void InstanceTask::setOriginalName(const QString& name, const QString& version)
{
    m_packName = name;
    m_packVersion = version;
}

QString InstanceTask::name() const
{
    if (!m_chosenName.isEmpty())
        return m_chosenName;
    if (!m_packVersion.isEmpty())
        return QStringLiteral("%1 %2").arg(m_packName, m_packVersion);
    return m_packName;
}

QString InstanceTask::modifiedName() const
{
    return m_chosenName.isEmpty() ? m_packName : m_chosenName;
}

void InstanceTask::scheduleToDelete(QWidget* parent, const QDir& dir, const QString& path, bool checkDisabled)
{
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1String("saves/"))) {
        if (m_savesDecision == SavesDecision::NotAsked)
            m_savesDecision = askIfShouldDeleteSaves(parent);
        if (m_savesDecision == SavesDecision::Keep)
            return;
    }
    qDebug() << "Scheduling" << path << "for removal";
    m_filesToRemove.append(dir.absoluteFilePath(path));
    if (!checkDisabled)
        return;
    const QString twin = path.endsWith(disabledSuffix) ? path.chopped(disabledSuffix.size()) : path + disabledSuffix;
    m_filesToRemove.append(dir.absoluteFilePath(twin));
}

bool InstanceTask::abort()
{
    if (!canAbort())
        return false;
    if (m_downloadTask)
        return m_downloadTask->abort();
    if (isRunning())
        emitAborted();
    return canAbort();
}

void InstanceTask::downloadFiles(MinecraftInstance* instance)
{
    if (!m_globalSettings || !m_globalSettings->get(QStringLiteral("DownloadGameFilesDuringInstanceCreation")).toBool()) {
        emitSucceeded();
        return;
    }
    setAbortable(true);
    setAbortButtonText(tr("Skip"));
    qDebug() << "Downloading game files";

    const QList<Task::Ptr> updates = instance->createUpdateTask();
    if (updates.isEmpty()) {
        emitSucceeded();
        return;
    }
    auto download = makeShared<SequentialTask>(QString());
    download->addTask(makeShared<MinecraftLoadAndCheck>(instance, Net::Mode::Online));
    for (const Task::Ptr& task : updates)
        download->addTask(task);
    // The instance lives as long as this task: its owner is the creation task itself.
    connect(download.get(), &Task::finished, this, [this, instance] { downloadFinished(instance); });
    propagateFromOther(download.get());
    setDetails(tr("Downloading game files"));
    m_downloadTask = download;
    download->start();
}

void InstanceTask::downloadFinished(MinecraftInstance* instance)
{
    if (!isRunning())
        return;
    // The load and check may have changed the component list: written now, it goes with the commit,
    // instead of into the moved staging folder when the instance object ends.
    instance->saveNow();
    if (!m_downloadTask->wasSuccessful()) {
        // Not modal: the creation goes on and ends while the box is shown.
        auto* box = CustomMessageBox::selectable(QApplication::activeWindow(), tr("Error"),
                                                 tr("Could not download game files: %1").arg(m_downloadTask->failReason()),
                                                 QMessageBox::Warning, QMessageBox::Ok);
        box->show();
    }
    emitSucceeded();
}

UpdateAnswer askIfShouldUpdate(QWidget* parent, const QString& versionText)
{
    if (SettingsObject* settings = launcherSettings(); settings && settings->get(QStringLiteral("SkipModpackUpdatePrompt")).toBool())
        return UpdateAnswer::CreateNew;
    auto* box = CustomMessageBox::selectable(
        parent, QObject::tr("Similar modpack was found!"),
        QObject::tr("One or more of your instances are from this same modpack%1. Do you want to create a separate instance, or update the "
                    "existing one?\n\nNOTE: Make sure you made a backup of your important instance data before updating, as worlds can be "
                    "corrupted and some configuration may be lost (due to pack overrides).")
            .arg(versionText),
        QMessageBox::Information, QMessageBox::Cancel);
    QAbstractButton* update = box->addButton(QObject::tr("Update existing instance"), QMessageBox::AcceptRole);
    QAbstractButton* createNew = box->addButton(QObject::tr("Create new instance"), QMessageBox::YesRole);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked == update)
        return UpdateAnswer::Update;
    if (clicked == createNew)
        return UpdateAnswer::CreateNew;
    return UpdateAnswer::Cancel;
}

InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget* parent)
{
    auto* box = CustomMessageBox::selectable(parent, QObject::tr("Delete Existing Save Files"),
                                             QObject::tr("An earlier version of this mod pack installed save files.\nWould you like to "
                                                         "remove those existing saves as part of this update?"),
                                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? InstanceTask::SavesDecision::Remove : InstanceTask::SavesDecision::Keep;
}

NameChangeAnswer askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName)
{
    auto* box = CustomMessageBox::selectable(
        parent, QObject::tr("Change instance name"),
        QObject::tr("The instance's name seems to include the old version. Would you like to update it?\n\nOld name: %1\nNew name: %2")
            .arg(oldName, newName),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? NameChangeAnswer::Change : NameChangeAnswer::Keep;
}
