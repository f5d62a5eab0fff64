#include "app/LauncherInstanceEnvironment.h"

#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "ui/dialogs/CustomMessageBox.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>

LauncherInstanceEnvironment::LauncherInstanceEnvironment(Application* application) : m_application(application) {}

SettingsObject* LauncherInstanceEnvironment::settings() const
{
    return m_application->settings();
}

IconList* LauncherInstanceEnvironment::icons() const
{
    return m_application->icons();
}

Meta::Index* LauncherInstanceEnvironment::metadataIndex()
{
    return m_application->metadataIndex();
}

QIcon LauncherInstanceEnvironment::logo() const
{
    return Application::logo();
}

void LauncherInstanceEnvironment::launch(MinecraftInstance* instance, bool offline, const shared_qobject_ptr<MinecraftAccount>& account)
{
    m_application->launch(instance, offline ? LaunchMode::Offline : LaunchMode::Normal, nullptr, account);
}

AccountList* LauncherInstanceEnvironment::accounts() const
{
    return m_application->accounts();
}

UpdateAnswer LauncherInstanceEnvironment::askIfShouldUpdate(QWidget* parent, const QString& versionText)
{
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

InstanceTask::SavesDecision LauncherInstanceEnvironment::askIfShouldDeleteSaves(QWidget* parent)
{
    auto* box = CustomMessageBox::selectable(parent, QObject::tr("Delete Existing Save Files"),
                                             QObject::tr("An earlier version of this mod pack installed save files.\nWould you like to "
                                                         "remove those existing saves as part of this update?"),
                                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? InstanceTask::SavesDecision::Remove : InstanceTask::SavesDecision::Keep;
}

NameChangeAnswer LauncherInstanceEnvironment::askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName)
{
    auto* box = CustomMessageBox::selectable(
        parent, QObject::tr("Change instance name"),
        QObject::tr("The instance's name seems to include the old version. Would you like to update it?\n\nOld name: %1\nNew name: %2")
            .arg(oldName, newName),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? NameChangeAnswer::Change : NameChangeAnswer::Keep;
}

bool LauncherInstanceEnvironment::keepsImportedLaunchSettings(QWidget* parent, const QStringList& found)
{
    auto* box = CustomMessageBox::selectable(
        parent, QCoreApplication::translate("InstanceImportTask", "Commands in the imported instance"),
        QCoreApplication::translate("InstanceImportTask",
                                    "The imported instance would run these on your computer when it launches:\n\n%1\n\nKeep them only if "
                                    "you trust where the archive comes from. Keep them?")
            .arg(found.join(QLatin1Char('\n'))),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

void LauncherInstanceEnvironment::showWarning(const QString& title, const QString& text)
{
    CustomMessageBox::selectable(QApplication::activeWindow(), title, text, QMessageBox::Warning, QMessageBox::Ok)->show();
}
