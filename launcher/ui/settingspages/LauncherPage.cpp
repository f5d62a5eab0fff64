/*
 * Fills the launcher settings form from the stored settings and the updater, and writes it back in
 * apply(). The constructor builds the form, numbers the sort buttons and then loads the values;
 * after that the button handlers change only widgets until apply() runs. The folder buttons share
 * one path: a dialog, a check that the folder exists, normalisation, then the field or list.
 * Instance folders also pass a question about '!' in the path, and additional ones a search for
 * duplicates. The updater may be null; its box is then hidden and its values are neither read nor
 * written.
 */
#include "ui/settingspages/LauncherPage.h"
#include "ui_LauncherPage.h"

#include "app/Application.h"
#include "filesystem/Paths.h"
#include "services/ExternalUpdater.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/SpinBoxWheelFilter.h"
#include "utils/Json.h"

#include <QDir>

#include <algorithm>

namespace {

// The button ids within sortingModeGroup. They are not what is stored: applySettings() turns them
// into words such as "LastLaunch", and loadSettings() compares those words.
enum SortMode { ByName = 0, ByLastLaunch = 1, ByPlaytime = 2 };

// The items of the mod update channel and what each stores.
enum UpdateChannel { AllChannels = 0, ReleaseOnly = 1, ReleaseAndBeta = 2 };

// Turns the stored release types into an index of the channel combo box. Neither letter case nor
// the order of the two types matters: "Beta", "release" gives ReleaseAndBeta, 2. A list that
// matches neither pattern, such as an empty one or "beta" alone, gives AllChannels.
int channelOf(const QStringList& types)
{
    const auto isType = [](const QString& type, const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (types.size() == 1 && isType(types[0], "release"))
        return ReleaseOnly;
    if (types.size() == 2 &&
        ((isType(types[0], "release") && isType(types[1], "beta")) || (isType(types[0], "beta") && isType(types[1], "release"))))
        return ReleaseAndBeta;
    return AllChannels;
}

// The reverse of channelOf(), as the JSON text that loadSettings() parses again. An index without
// a case of its own, such as the -1 of a combo box with no current item, is stored as an empty
// list, which reads back as AllChannels.
QString typesOf(int channel)
{
    switch (channel) {
        case ReleaseOnly:
            return QStringLiteral("[\"release\"]");
        case ReleaseAndBeta:
            return QStringLiteral("[\"release\", \"beta\"]");
        default:
            return QStringLiteral("[]");
    }
}

// The updater counts its interval in seconds and the spin box shows hours; loading divides by this
// and applying multiplies by it.
constexpr int secondsPerHour = 3600;
// The longest interval shown, 7 days of 24 hours.
constexpr int maxIntervalHours = 168;

}  // namespace

LauncherPage::LauncherPage(QWidget* parent) : LauncherPage(launcherApplication()->updater(), parent) {}

// Takes the updater as a parameter, so that the page can also be built with none. setupUi() has to
// come first, since all later steps use the widgets it creates.
LauncherPage::LauncherPage(ExternalUpdater* updater, QWidget* parent) : QWidget(parent), ui(new Ui::LauncherPage), m_updater(updater)
{
    ui->setupUi(this);
    SpinBoxWheelFilter::install(this);
    GuiUtil::nameTheProgram(ui->labelJavaDir);
    // Without ids of our own, QButtonGroup hands out negative ones, and the switch in
    // applySettings() would store "Name" for each choice. They must be set before apply() can run.
    ui->sortingModeGroup->setId(ui->sortByNameBtn, ByName);
    ui->sortingModeGroup->setId(ui->sortLastLaunchedBtn, ByLastLaunch);
    ui->sortingModeGroup->setId(ui->sortByPlaytimeBtn, ByPlaytime);
    loadSettings();
    ui->updateSettingsBox->setHidden(!m_updater);
}

// The page owns the ui object, which is a plain holder of pointers; the widgets themselves are
// children of the page and go with it.
LauncherPage::~LauncherPage()
{
    delete ui;
}

bool LauncherPage::apply()
{
    applySettings();
    return true;
}

void LauncherPage::retranslate()
{
    // Kept across retranslateUi() so that a channel chosen but not yet applied survives a change
    // of language.
    const int channel = ui->modUpdateChannelComboBox->currentIndex();
    ui->retranslateUi(this);
    // retranslateUi() has just put the form's own text back into the label, so the step from the
    // constructor is repeated.
    GuiUtil::nameTheProgram(ui->labelJavaDir);
    ui->modUpdateChannelComboBox->setCurrentIndex(channel);
}

// Gives an empty string both when the dialog returns nothing and when the folder does not exist,
// so callers need to test only for empty.
QString LauncherPage::chooseFolder(const QString& context, const QString& caption, const QString& start)
{
    const QString path = GuiUtil::browseForFolder(context, caption, start, this);
    if (path.isEmpty() || !QDir(path).exists())
        return QString();
    return path;
}

// Opens the dialog at the folder now in the field. An empty result leaves the field as it was.
void LauncherPage::browseInto(QLineEdit* field, const QString& context, const QString& caption)
{
    if (const QString path = chooseFolder(context, caption, field->text()); !path.isEmpty())
        field->setText(FS::NormalizePath(path));
}

// Returns true at once when the path has no problem for Java, otherwise the user's answer. Closing
// the box counts as No, as that is its only rejecting button. The first parameter is not used.
bool LauncherPage::confirmInstanceDirPath(const QString&, const QString& normalized)
{
    if (!FS::checkProblemticPathJava(QDir(normalized)))
        return true;
    QMessageBox question(QMessageBox::Warning, QString(),
                         tr("The selected folder contains an exclamation mark ('!') in its path. Using this path may cause errors and "
                            "game crashes due to incorrect handling by Java."),
                         QMessageBox::Yes | QMessageBox::No);
    question.setTextFormat(Qt::PlainText);
    question.setInformativeText(tr("Do you want to use this folder anyway?"));
    return question.exec() == QMessageBox::Yes;
}

void LauncherPage::warnDuplicate(const QString& text)
{
    CustomMessageBox::selectable(this, tr("Duplicate directory"), text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                                 nullptr, Qt::PlainText)
        ->exec();
}

// This and the other on_..._clicked handlers are connected by setupUi() through their names, so a
// button and its handler have to be renamed together. Answering No to the path question leaves the
// old folder in the field.
void LauncherPage::on_instDirBrowseBtn_clicked()
{
    const QString path = chooseFolder(QStringLiteral("instances"), tr("Instance Folder"), ui->instDirTextBox->text());
    if (path.isEmpty())
        return;
    const QString normalized = FS::NormalizePath(path);
    if (confirmInstanceDirPath(path, normalized))
        ui->instDirTextBox->setText(normalized);
}

// Looks for duplicates before asking about '!', so that the user is not asked about a folder that
// would be turned down anyway. Nothing is stored until apply().
void LauncherPage::on_addInstDirBtn_clicked()
{
    const QString path = chooseFolder(QStringLiteral("additional-instances"), tr("Additional Instance Folder"), QString());
    if (path.isEmpty())
        return;
    const QString normalized = FS::NormalizePath(path);
    // Compares with the text now in the field, which may not be applied yet. It may have been
    // typed, so it is normalised to the same form first.
    if (normalized == FS::NormalizePath(ui->instDirTextBox->text())) {
        warnDuplicate(tr("This is already your primary instance directory."));
        return;
    }
    // Matches the whole text, ignoring letter case.
    if (!ui->additionalInstDirsList->findItems(normalized, Qt::MatchFixedString).isEmpty()) {
        warnDuplicate(tr("This directory has already been added."));
        return;
    }
    if (confirmInstanceDirPath(path, normalized))
        ui->additionalInstDirsList->addItem(normalized);
}

// Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
// list of pointers, so the removals do not disturb the walk. Only the entry goes; the folder on
// disk is not touched.
void LauncherPage::on_removeInstDirBtn_clicked()
{
    qDeleteAll(ui->additionalInstDirsList->selectedItems());
}

void LauncherPage::on_modsDirBrowseBtn_clicked()
{
    browseInto(ui->modsDirTextBox, QStringLiteral("mods"), tr("Mods Folder"));
}

void LauncherPage::on_iconsDirBrowseBtn_clicked()
{
    browseInto(ui->iconsDirTextBox, QStringLiteral("icons"), tr("Icons Folder"));
}

void LauncherPage::on_downloadsDirBrowseBtn_clicked()
{
    browseInto(ui->downloadsDirTextBox, QStringLiteral("downloads"), tr("Downloads Folder"));
}

void LauncherPage::on_javaDirBrowseBtn_clicked()
{
    browseInto(ui->javaDirTextBox, QStringLiteral("java"), tr("Java Folder"));
}

void LauncherPage::on_templateDirBrowseBtn_clicked()
{
    browseInto(ui->templateDirTextBox, QStringLiteral("template"), tr("Instance Template Folder"));
}

void LauncherPage::on_skinsDirBrowseBtn_clicked()
{
    browseInto(ui->skinsDirTextBox, QStringLiteral("skins"), tr("Skins Folder"));
}

void LauncherPage::on_metadataEnableBtn_clicked()
{
    ui->metadataWarningLabel->setHidden(ui->metadataEnableBtn->isChecked());
}

void LauncherPage::loadSettings()
{
    SettingsObject* s = launcherApplication()->settings();

    // A word that is not known falls through to sorting by name, so one sort button ends up
    // checked whatever is stored.
    const QString sortMode = s->get(QStringLiteral("InstSortMode")).toString();
    if (sortMode == QLatin1String("LastLaunch"))
        ui->sortLastLaunchedBtn->setChecked(true);
    else if (sortMode == QLatin1String("Playtime"))
        ui->sortByPlaytimeBtn->setChecked(true);
    else
        ui->sortByNameBtn->setChecked(true);

    const QString renaming = s->get(QStringLiteral("InstRenamingMode")).toString();
    ui->askToRenameDirBtn->setChecked(renaming == QLatin1String("AskEverytime"));
    ui->alwaysRenameDirBtn->setChecked(renaming == QLatin1String("PhysicalDir"));
    ui->neverRenameDirBtn->setChecked(renaming == QLatin1String("MetadataOnly"));

    ui->preferMenuBarCheckBox->setChecked(s->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool());
    ui->editInstanceOnDoubleClick->setChecked(s->get(QStringLiteral("EditInstanceOnDoubleClick")).toBool());

    if (m_updater) {
        ui->autoUpdateCheckBox->setChecked(m_updater->getAutomaticallyChecksForUpdates());
        // Limits the hours before the cast, because a double beyond the range of int has no
        // defined conversion. The fraction is cut off: 5400 seconds are 1.5 hours and show as 1,
        // while 700000 seconds are over 194 hours and show as 168.
        const double hours = std::clamp(m_updater->getUpdateCheckInterval() / secondsPerHour, 0.0, double(maxIntervalHours));
        ui->updateIntervalSpinBox->setValue(int(hours));
    }

    ui->instDirTextBox->setText(s->get(QStringLiteral("InstanceDir")).toString());
    ui->templateDirTextBox->setText(s->get(QStringLiteral("TemplateDir")).toString());
    ui->iconsDirTextBox->setText(s->get(QStringLiteral("IconsDir")).toString());
    ui->modsDirTextBox->setText(s->get(QStringLiteral("CentralModsDir")).toString());
    ui->javaDirTextBox->setText(s->get(QStringLiteral("JavaDir")).toString());
    ui->skinsDirTextBox->setText(s->get(QStringLiteral("SkinsDir")).toString());
    ui->downloadsDirTextBox->setText(s->get(QStringLiteral("DownloadsDir")).toString());

    // Emptied first, so that loading again would not list the folders twice.
    ui->additionalInstDirsList->clear();
    // The folders are kept in one setting as a JSON list; applySettings() writes the same form
    // with Json::fromStringList().
    ui->additionalInstDirsList->addItems(Json::toStringList(s->get(QStringLiteral("AdditionalInstanceDirs")).toString()));

    ui->downloadsDirWatchRecursiveCheckBox->setChecked(s->get(QStringLiteral("DownloadsDirWatchRecursive")).toBool());
    ui->downloadsDirMoveCheckBox->setChecked(s->get(QStringLiteral("MoveModsFromDownloadsDir")).toBool());
    // The setting says "disabled" and the box says "enabled", so the value is inverted here and
    // inverted back in applySettings(). The dependency and modpack prompt boxes work the same way;
    // change both sides together.
    ui->metadataEnableBtn->setChecked(!s->get(QStringLiteral("ModMetadataDisabled")).toBool());
    // setChecked() does not emit clicked(), so the handler that shows or hides this warning does
    // not run here.
    ui->metadataWarningLabel->setHidden(ui->metadataEnableBtn->isChecked());
    ui->dependenciesEnableBtn->setChecked(!s->get(QStringLiteral("ModDependenciesDisabled")).toBool());
    ui->showModIncompatCheckBox->setChecked(s->get(QStringLiteral("ShowModIncompat")).toBool());
    ui->modpackUpdatePromptBtn->setChecked(!s->get(QStringLiteral("SkipModpackUpdatePrompt")).toBool());
    // The index comes from UpdateChannel, so the items in the form have to stay in the order of
    // that enum.
    ui->modUpdateChannelComboBox->setCurrentIndex(
        channelOf(Json::toStringList(s->get(QStringLiteral("ModUpdateReleaseTypes")).toString())));

    ui->downloadGameFilesBtn->setChecked(s->get(QStringLiteral("DownloadGameFilesDuringInstanceCreation")).toBool());

    // A spin box pulls a value outside its range to the nearest limit, and apply() then stores the
    // limited value. The same holds for the spin boxes below.
    ui->lineLimitSpinBox->setValue(s->get(QStringLiteral("ConsoleMaxLines")).toInt());
    ui->checkStopLogging->setChecked(s->get(QStringLiteral("ConsoleOverflowStop")).toBool());

    ui->numberOfConcurrentTasksSpinBox->setValue(s->get(QStringLiteral("NumberOfConcurrentTasks")).toInt());
    ui->numberOfConcurrentDownloadsSpinBox->setValue(s->get(QStringLiteral("NumberOfConcurrentDownloads")).toInt());
    ui->networkRetryLimitSpinBox->setValue(s->get(QStringLiteral("NetworkRetryLimit")).toInt());
    ui->timeoutSecondsSpinBox->setValue(s->get(QStringLiteral("RequestTimeout")).toInt());
}

// Writes the values whether or not the user changed them, so what loadSettings() showed is what
// gets stored for an untouched field.
void LauncherPage::applySettings()
{
    SettingsObject* s = launcherApplication()->settings();

    if (m_updater) {
        m_updater->setAutomaticallyChecksForUpdates(ui->autoUpdateCheckBox->isChecked());
        // Whole hours back to seconds: 2 becomes 7200, and 168 becomes 604800.
        m_updater->setUpdateCheckInterval(double(ui->updateIntervalSpinBox->value()) * secondsPerHour);
    }

    s->set(QStringLiteral("MenuBarInsteadOfToolBar"), ui->preferMenuBarCheckBox->isChecked());
    s->set(QStringLiteral("NumberOfConcurrentTasks"), ui->numberOfConcurrentTasksSpinBox->value());
    s->set(QStringLiteral("NumberOfConcurrentDownloads"), ui->numberOfConcurrentDownloadsSpinBox->value());
    s->set(QStringLiteral("NetworkRetryLimit"), ui->networkRetryLimitSpinBox->value());
    s->set(QStringLiteral("RequestTimeout"), ui->timeoutSecondsSpinBox->value());
    s->set(QStringLiteral("ConsoleMaxLines"), ui->lineLimitSpinBox->value());
    s->set(QStringLiteral("ConsoleOverflowStop"), ui->checkStopLogging->isChecked());

    // Typed folders are stored as typed; only the browse buttons normalise.
    s->set(QStringLiteral("InstanceDir"), ui->instDirTextBox->text());
    // Collected from the top row down, so the stored order is the order shown. With no rows an
    // empty list is stored, which clears the folders saved earlier.
    QStringList additionalDirs;
    for (int row = 0; row < ui->additionalInstDirsList->count(); ++row)
        additionalDirs.append(ui->additionalInstDirsList->item(row)->text());
    s->set(QStringLiteral("AdditionalInstanceDirs"), Json::fromStringList(additionalDirs));
    s->set(QStringLiteral("CentralModsDir"), ui->modsDirTextBox->text());
    s->set(QStringLiteral("IconsDir"), ui->iconsDirTextBox->text());
    s->set(QStringLiteral("DownloadsDir"), ui->downloadsDirTextBox->text());
    s->set(QStringLiteral("SkinsDir"), ui->skinsDirTextBox->text());
    s->set(QStringLiteral("JavaDir"), ui->javaDirTextBox->text());
    s->set(QStringLiteral("TemplateDir"), ui->templateDirTextBox->text());

    s->set(QStringLiteral("DownloadsDirWatchRecursive"), ui->downloadsDirWatchRecursiveCheckBox->isChecked());
    s->set(QStringLiteral("MoveModsFromDownloadsDir"), ui->downloadsDirMoveCheckBox->isChecked());

    // checkedId() is -1 when no button is checked; that case joins ByName in the default branch.
    switch (ui->sortingModeGroup->checkedId()) {
        case ByLastLaunch:
            s->set(QStringLiteral("InstSortMode"), QStringLiteral("LastLaunch"));
            break;
        case ByPlaytime:
            s->set(QStringLiteral("InstSortMode"), QStringLiteral("Playtime"));
            break;
        default:
            s->set(QStringLiteral("InstSortMode"), QStringLiteral("Name"));
            break;
    }
    // An unknown renaming mode checks no button and stays as stored.
    if (ui->askToRenameDirBtn->isChecked())
        s->set(QStringLiteral("InstRenamingMode"), QStringLiteral("AskEverytime"));
    else if (ui->alwaysRenameDirBtn->isChecked())
        s->set(QStringLiteral("InstRenamingMode"), QStringLiteral("PhysicalDir"));
    else if (ui->neverRenameDirBtn->isChecked())
        s->set(QStringLiteral("InstRenamingMode"), QStringLiteral("MetadataOnly"));

    s->set(QStringLiteral("EditInstanceOnDoubleClick"), ui->editInstanceOnDoubleClick->isChecked());
    s->set(QStringLiteral("ModMetadataDisabled"), !ui->metadataEnableBtn->isChecked());
    s->set(QStringLiteral("ModDependenciesDisabled"), !ui->dependenciesEnableBtn->isChecked());
    s->set(QStringLiteral("ShowModIncompat"), ui->showModIncompatCheckBox->isChecked());
    s->set(QStringLiteral("SkipModpackUpdatePrompt"), !ui->modpackUpdatePromptBtn->isChecked());
    s->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), ui->downloadGameFilesBtn->isChecked());
    // Index 2, for example, stores "release" and "beta", which channelOf() turns back into 2 on
    // the next load.
    s->set(QStringLiteral("ModUpdateReleaseTypes"), typesOf(ui->modUpdateChannelComboBox->currentIndex()));
}
