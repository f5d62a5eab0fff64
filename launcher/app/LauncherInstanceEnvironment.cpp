/*
 * Answers what instance code asks of its surroundings by passing it on to the application or by
 * putting a question to the user. Yes/no and multiple-choice questions are built by the local
 * ask() helper, while choices about mod files have dialogs of their own. The dialogs run with
 * exec(), so the calling task gets its answer as a return value; the warning is the exception and
 * is only shown. An answer that is not an explicit agreement maps to the choice that changes
 * least.
 */
#include "app/LauncherInstanceEnvironment.h"

#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "app/DialogQuestions.h"
#include "app/LauncherPaths.h"
#include "instances/MinecraftInstance.h"
#include "launch/BaseProfilerFactory.h"
#include "modpacks/BlockedMod.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QApplication>
#include <QIcon>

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
    // The null argument is the target to join, so a launch started from here joins no server or
    // world.
    m_application->launch(instance, offline ? LaunchMode::Offline : LaunchMode::Normal, nullptr, account);
}

AccountList* LauncherInstanceEnvironment::accounts() const
{
    return m_application->accounts();
}

QList<InstanceEnvironment::ProfilerChoice> LauncherInstanceEnvironment::profilers() const
{
    QList<ProfilerChoice> choices;
    const auto& factories = m_application->profilers();
    for (auto it = factories.begin(); it != factories.end(); ++it) {
        // The text that check() may write here is dropped; only the result of the check goes into
        // the choice. A factory that fails its check is still listed.
        QString error;
        choices.append({it.key(), it.value()->name(), it.value()->check(&error)});
    }
    return choices;
}

QStringList LauncherInstanceEnvironment::dataFolderArguments() const
{
    // The arguments are worked out from the data root and root in use, compared with nothing here:
    // the per-user path is simply handed along as the third input.
    return LauncherPaths::dataFolderArguments(m_application->dataRoot(), m_application->root(), LauncherPaths::perUserDataPath());
}

namespace {

// Every question goes through the one form that reads the box's answer before the box is gone.
UserQuestions::Answer ask(QWidget* parent,
                          const QString& title,
                          const QString& text,
                          UserQuestions::Icon icon,
                          UserQuestions::Buttons buttons,
                          UserQuestions::Button defaultButton = UserQuestions::NoButton,
                          const QStringList& extraButtons = {},
                          int defaultExtraButton = -1)
{
    // Standard buttons come back in the answer's button and extra ones in extraButton, as an index
    // into extraButtons. Callers without extra buttons leave defaultExtraButton at -1, so that no
    // index is named as the default.
    UserQuestions::Question question;
    question.parent = parent;
    question.title = title;
    question.text = text;
    question.icon = icon;
    question.buttons = buttons;
    question.defaultButton = defaultButton;
    // Pack versions, instance names and imported commands come from outside.
    question.plainText = true;
    question.extraButtons = extraButtons;
    question.defaultExtraButton = defaultExtraButton;
    return DialogQuestions().ask(question);
}

}  // namespace

UpdateAnswer LauncherInstanceEnvironment::askIfShouldUpdate(QWidget* parent, const QString& instanceName, const QString& versionText)
{
    // A new instance is the default: an update overwrites the instance named.
    const auto answer =
        ask(parent, QObject::tr("Similar modpack was found!"),
            QObject::tr("Your instance \"%1\" is from this same modpack%2. Do you want to create a separate instance, or update "
                        "\"%1\"?\n\nNOTE: Make sure you made a backup of your important instance data before updating, as worlds "
                        "can be corrupted and some configuration may be lost (due to pack overrides).")
                .arg(instanceName, versionText),
            UserQuestions::Icon::Information, UserQuestions::Cancel, UserQuestions::NoButton,
            {QObject::tr("Update existing instance"), QObject::tr("Create new instance")}, 1);
    // The indexes follow the order of the extra buttons passed above: 0 is the update, 1 the new
    // instance. Reordering that list means changing these tests and the default index 1 as well,
    // or the default would become the overwriting choice.
    if (answer.extraButton == 0)
        return UpdateAnswer::Update;
    if (answer.extraButton == 1)
        return UpdateAnswer::CreateNew;
    // Anything else, such as the Cancel button, leaves both instances alone.
    return UpdateAnswer::Cancel;
}

// Only an explicit Yes removes the saves; any other answer keeps them, since deleted worlds are
// the greater loss.
InstanceTask::SavesDecision LauncherInstanceEnvironment::askIfShouldDeleteSaves(QWidget* parent)
{
    const auto answer =
        ask(parent, QObject::tr("Delete Existing Save Files"),
            QObject::tr("An earlier version of this mod pack installed save files.\nWould you like to remove those existing "
                        "saves as part of this update?"),
            UserQuestions::Icon::Question, UserQuestions::Yes | UserQuestions::No);
    return answer.button == UserQuestions::Yes ? InstanceTask::SavesDecision::Remove : InstanceTask::SavesDecision::Keep;
}

NameChangeAnswer LauncherInstanceEnvironment::askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName)
{
    // Both names go into one arg() call, which replaces the markers in a single pass. An old name
    // such as "Pack %2" is therefore shown as it is, whereas chained calls would put the new name
    // inside it.
    const auto answer =
        ask(parent, QObject::tr("Change instance name"),
            QObject::tr("The instance's name seems to include the old version. Would you like to update it?\n\nOld name: %1\nNew name: %2")
                .arg(oldName, newName),
            UserQuestions::Icon::Question, UserQuestions::Yes | UserQuestions::No);
    return answer.button == UserQuestions::Yes ? NameChangeAnswer::Change : NameChangeAnswer::Keep;
}

bool LauncherInstanceEnvironment::keepsImportedLaunchSettings(QWidget* parent, const QStringList& found)
{
    // No is the default button, so confirming without reading does not keep the commands. The
    // found entries are listed one to a line. The texts are looked up under the
    // "InstanceImportTask" translation context, and translations are found only while that context
    // and the wording stay the same.
    const auto answer = ask(parent, QCoreApplication::translate("InstanceImportTask", "Commands in the imported instance"),
                            QCoreApplication::translate("InstanceImportTask",
                                                        "The imported instance would run these on your computer when it launches:\n\n%1\n\n"
                                                        "Keep them only if you trust where the archive comes from. Keep them?")
                                .arg(found.join(QLatin1Char('\n'))),
                            UserQuestions::Icon::Warning, UserQuestions::Yes | UserQuestions::No, UserQuestions::No);
    return answer.button == UserQuestions::Yes;
}

namespace {

// Falls back to the active window when the caller has no widget to offer. That may be null too,
// and the dialog then opens without a parent.
QWidget* dialogParent(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

}  // namespace

bool LauncherInstanceEnvironment::acceptsUntrustedMods(QWidget* parent, const QStringList& files)
{
    UntrustedModsDialog dialog(files, dialogParent(parent));
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QStringList> LauncherInstanceEnvironment::chooseOptionalMods(QWidget* parent, const QStringList& files)
{
    OptionalModDialog dialog(dialogParent(parent), files);
    // A dismissed dialog gives nullopt, which a caller can tell from an accepted dialog whose
    // result is an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.getResult();
}

bool LauncherInstanceEnvironment::findBlockedMods(QWidget* parent,
                                                  const QString& title,
                                                  const QString& text,
                                                  QList<BlockedMod>& mods,
                                                  const QString& hashType)
{
    // The caller's own list is passed by reference rather than copied here, so it has to stay
    // alive until exec() returns.
    BlockedModsDialog dialog(dialogParent(parent), title, text, mods, hashType);
    dialog.setModal(true);
    return dialog.exec() == QDialog::Accepted;
}

void LauncherInstanceEnvironment::showWarning(const QString& title, const QString& text)
{
    // show() returns at once, unlike the exec() calls above, so the code that raised the warning
    // carries on without waiting for the user.
    CustomMessageBox::selectable(QApplication::activeWindow(), title, text, QMessageBox::Warning, QMessageBox::Ok)->show();
}
