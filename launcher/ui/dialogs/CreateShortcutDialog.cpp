/*
 * Offers a modal form for a shortcut to one instance: where to save it, its name and icon, and
 * optionally another account and a world or server to join. The constructor builds the widgets,
 * hides the world choice where it can't be used, then fills the lists. Changes to the target pass
 * through stateChanged, which renews the suggested name and decides whether OK is enabled.
 * createShortcut reads the widgets, turns them into launch arguments and passes them to the helper
 * for the selected place. The lists carry their real values as item data, apart from the text
 * shown.
 */
#include "ui/dialogs/CreateShortcutDialog.h"

#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Shortcuts.h"
#include "instances/MinecraftInstance.h"
#include "instances/ShortcutUtils.h"
#include "services/IconList.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "utils/StringUtils.h"
#include "worlds/WorldList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// instance must not be null, as the initializer list already reads its icon key. The lists are
// filled after the slots are bound, so the first world added can already run stateChanged, which
// needs the finished form.
CreateShortcutDialog::CreateShortcutDialog(MinecraftInstance* instance, QWidget* parent)
    : QDialog(parent), m_instance(instance), m_selectedIconKey(instance->iconKey())
{
    buildForm();
    m_iconButton->setIcon(launcherApplication()->icons()->getIcon(m_selectedIconKey));
    // The name is a placeholder and not text: createShortcut falls back on it when the field is
    // empty, and stateChanged can replace it without touching what the user typed.
    m_instNameTextBox->setPlaceholderText(instance->name());

    m_quickJoinSupported = instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer"));
    WorldList* worlds = instance->worldList();
    // Refreshed before allWorlds() is tested below, so that the choice of widgets rests on the
    // current worlds.
    worlds->update();
    if (!m_quickJoinSupported || worlds->allWorlds().isEmpty()) {
        m_worldTarget->hide();
        m_worldSelectionBox->hide();
        // With no world to offer, the server is the sole target, so its radio button is ticked and
        // then hidden behind a plain label. It must stay ticked, because stateChanged and
        // createShortcut ask it which target applies.
        m_serverTarget->setChecked(true);
        m_serverTarget->hide();
        m_serverLabel->show();
    }
    fillSaveTargets();
    if (m_quickJoinSupported)
        fillWorlds();
    fillAccounts();
}

// Leaves both option groups disabled and the lists empty. Widgets with an on_ slot must keep the
// object name that the slot name contains.
void CreateShortcutDialog::buildForm()
{
    setObjectName(QStringLiteral("CreateShortcutDialog"));
    setWindowTitle(tr("Create Instance Shortcut"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    resize(450, 370);
    auto* layout = new QVBoxLayout(this);

    auto* iconRow = new QHBoxLayout;
    iconRow->setObjectName(QStringLiteral("iconBtnLayout"));
    m_iconButton = new QToolButton(this);
    m_iconButton->setObjectName(QStringLiteral("iconButton"));
    m_iconButton->setIconSize(QSize(80, 80));
    iconRow->addWidget(m_iconButton);
    auto* iconGrid = new QGridLayout;
    iconGrid->setObjectName(QStringLiteral("iconBtnGridLayout"));
    auto* saveToLabel = new QLabel(tr("Save To:"), this);
    saveToLabel->setObjectName(QStringLiteral("saveToLabel"));
    m_saveTargetSelectionBox = new QComboBox(this);
    m_saveTargetSelectionBox->setObjectName(QStringLiteral("saveTargetSelectionBox"));
    m_saveTargetSelectionBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* nameLabel = new QLabel(tr("Name:"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_instNameTextBox = new QLineEdit(this);
    m_instNameTextBox->setObjectName(QStringLiteral("instNameTextBox"));
    m_instNameTextBox->setPlaceholderText(tr("Name"));
    iconGrid->addWidget(saveToLabel, 0, 0);
    iconGrid->addWidget(m_saveTargetSelectionBox, 0, 1);
    iconGrid->addWidget(nameLabel, 1, 0);
    iconGrid->addWidget(m_instNameTextBox, 1, 1);
    iconRow->addLayout(iconGrid);
    layout->addLayout(iconRow);

    m_overrideAccountCheckbox = new QCheckBox(tr("Override the default account"), this);
    m_overrideAccountCheckbox->setObjectName(QStringLiteral("overrideAccountCheckbox"));
    m_overrideAccountCheckbox->setToolTip(tr("Use a different account than the default specified."));
    layout->addWidget(m_overrideAccountCheckbox);
    m_accountOptionsGroup = new QGroupBox(this);
    m_accountOptionsGroup->setObjectName(QStringLiteral("accountOptionsGroup"));
    // Matches the unticked checkbox above, whose slot enables the group.
    m_accountOptionsGroup->setEnabled(false);
    auto* accountLayout = new QVBoxLayout(m_accountOptionsGroup);
    m_accountSelectionBox = new QComboBox(m_accountOptionsGroup);
    m_accountSelectionBox->setObjectName(QStringLiteral("accountSelectionBox"));
    accountLayout->addWidget(m_accountSelectionBox);
    layout->addWidget(m_accountOptionsGroup);

    m_targetCheckbox = new QCheckBox(tr("Select a target to join on launch"), this);
    m_targetCheckbox->setObjectName(QStringLiteral("targetCheckbox"));
    m_targetCheckbox->setToolTip(tr("Specify a world or server to automatically join on launch."));
    layout->addWidget(m_targetCheckbox);
    m_targetOptionsGroup = new QGroupBox(this);
    m_targetOptionsGroup->setObjectName(QStringLiteral("targetOptionsGroup"));
    m_targetOptionsGroup->setEnabled(false);
    auto* targetGrid = new QGridLayout(m_targetOptionsGroup);
    targetGrid->setObjectName(QStringLiteral("targetOptionsGridLayout"));
    m_worldTarget = new QRadioButton(tr("World:"), m_targetOptionsGroup);
    m_worldTarget->setObjectName(QStringLiteral("worldTarget"));
    m_worldSelectionBox = new QComboBox(m_targetOptionsGroup);
    m_worldSelectionBox->setObjectName(QStringLiteral("worldSelectionBox"));
    m_serverTarget = new QRadioButton(tr("Server Address:"), m_targetOptionsGroup);
    m_serverTarget->setObjectName(QStringLiteral("serverTarget"));
    m_serverLabel = new QLabel(tr("Server Address:"), m_targetOptionsGroup);
    m_serverLabel->setObjectName(QStringLiteral("serverLabel"));
    m_serverLabel->hide();
    m_serverAddressBox = new QLineEdit(m_targetOptionsGroup);
    m_serverAddressBox->setObjectName(QStringLiteral("serverAddressBox"));
    m_serverAddressBox->setPlaceholderText(tr("Server Address"));
    targetGrid->addWidget(m_worldTarget, 0, 0);
    targetGrid->addWidget(m_worldSelectionBox, 0, 1);
    targetGrid->addWidget(m_serverTarget, 1, 0);
    // The label shares its cell with the server radio button. It is hidden here, and the
    // constructor shows it only after hiding the button, so the two don't overlap.
    targetGrid->addWidget(m_serverLabel, 1, 0);
    targetGrid->addWidget(m_serverAddressBox, 1, 1);
    // A button group is exclusive by default: ticking one button unticks the other, and the
    // toggled slots of both run.
    m_targetBtnGroup = new QButtonGroup(this);
    m_targetBtnGroup->setObjectName(QStringLiteral("targetBtnGroup"));
    m_targetBtnGroup->addButton(m_worldTarget);
    m_targetBtnGroup->addButton(m_serverTarget);
    layout->addWidget(m_targetOptionsGroup);

    auto* note = new QLabel(tr("Note: If a shortcut is moved after creation, it won't be deleted when deleting the instance."), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* note2 = new QLabel(tr("You'll need to delete them manually if that is the case."), this);
    note2->setObjectName(QStringLiteral("noteLabel2"));
    note2->setWordWrap(true);
    layout->addWidget(note2);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);

    // Comes after the last widget, since only children that exist by now are bound to the on_
    // slots.
    QMetaObject::connectSlotsByName(this);
}

// A place whose folder path comes back empty is left out, and under Flatpak both fixed places are.
// "Other..." is added without a condition, so the list has at least one row and index 0 is valid.
// With a desktop folder outside Flatpak, that row is the desktop.
void CreateShortcutDialog::fillSaveTargets()
{
    if (!DesktopServices::isFlatpak()) {
        if (!FS::getDesktopDir().isEmpty())
            m_saveTargetSelectionBox->addItem(tr("Desktop"), int(ShortcutTarget::Desktop));
        if (!FS::getApplicationsDir().isEmpty())
            m_saveTargetSelectionBox->addItem(tr("Applications"), int(ShortcutTarget::ApplicationsMenu));
    }
    m_saveTargetSelectionBox->addItem(tr("Other..."), int(ShortcutTarget::Other));
    m_saveTargetSelectionBox->setCurrentIndex(0);
}

void CreateShortcutDialog::fillWorlds()
{
    for (const World& world : m_instance->worldList()->allWorlds()) {
        const QString folder = world.location().fileName();
        // A world without a level name is shown by its folder. Formatting codes are removed
        // because the combo box would show them as plain characters.
        const QString name = world.levelName().isEmpty() ? folder : StringUtils::stripFormattingCodes(world.levelName());
        const QString text =
            tr("%1 [%2] - Last Played: %3").arg(name, world.gameMode().toTranslatedString(), world.lastPlayedTime().toString(Qt::ISODate));
        // The game joins a world by its folder, which its level name need not match.
        m_worldSelectionBox->addItem(text, folder);
    }
    // Index -1 means no selection. stateChanged then sees no chosen world and keeps OK disabled
    // for a world target.
    m_worldSelectionBox->setCurrentIndex(m_worldSelectionBox->count() > 0 ? 0 : -1);
}

void CreateShortcutDialog::fillAccounts()
{
    AccountList* accounts = launcherApplication()->accounts();
    // Without accounts there is nothing to switch to. The checkbox stays off and disabled, so
    // createShortcut adds no account argument.
    if (accounts->count() == 0) {
        m_overrideAccountCheckbox->setEnabled(false);
        return;
    }
    const MinecraftAccountPtr defaultAccount = accounts->defaultAccount();
    for (int row = 0; row < accounts->count(); ++row) {
        const MinecraftAccountPtr account = accounts->at(row);
        const QString name = account->profileName();
        const QPixmap face = account->getFace(64, 64);
        const QIcon icon = face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
        // The last argument is the bare profile name, kept as item data. The "in use" mark is for
        // display and must not reach the launch arguments.
        m_accountSelectionBox->addItem(icon, account->isInUse() ? tr("%1 (in use)").arg(name) : name, name);
        // One row is added per account, in order, so the account index is also the combo box row.
        // If none matches the default, the first stays selected, because a combo box selects its
        // first item when it is inserted.
        if (account == defaultAccount)
            m_accountSelectionBox->setCurrentIndex(row);
    }
}

// A cancelled pick leaves the key alone, so the shortcut keeps the instance's own icon until
// another one is accepted.
void CreateShortcutDialog::on_iconButton_clicked()
{
    IconPickerDialog picker(this);
    if (picker.execWithSelection(m_selectedIconKey) != QDialog::Accepted)
        return;
    m_selectedIconKey = picker.selectedIconKey;
    m_iconButton->setIcon(launcherApplication()->icons()->getIcon(m_selectedIconKey));
}

void CreateShortcutDialog::on_overrideAccountCheckbox_stateChanged(int state)
{
    m_accountOptionsGroup->setEnabled(state == Qt::Checked);
}

void CreateShortcutDialog::on_targetCheckbox_stateChanged(int state)
{
    m_targetOptionsGroup->setEnabled(state == Qt::Checked);
    // Enabling the group alone would free both fields, so each is tied to its radio button. While
    // neither button is ticked, both fields stay disabled, and so does OK.
    m_worldSelectionBox->setEnabled(m_worldTarget->isChecked());
    m_serverAddressBox->setEnabled(m_serverTarget->isChecked());
    stateChanged();
}

// Also runs with false when the server button takes over, which disables the world list again.
void CreateShortcutDialog::on_worldTarget_toggled(bool checked)
{
    m_worldSelectionBox->setEnabled(checked);
    stateChanged();
}

void CreateShortcutDialog::on_serverTarget_toggled(bool checked)
{
    m_serverAddressBox->setEnabled(checked);
    stateChanged();
}

void CreateShortcutDialog::on_worldSelectionBox_currentIndexChanged(int)
{
    stateChanged();
}

void CreateShortcutDialog::on_serverAddressBox_textChanged(const QString&)
{
    stateChanged();
}

// Derives the suggested name and the state of OK in one place, so a slot that alters the target
// has to end here. The account checkbox does not, as it affects neither.
void CreateShortcutDialog::stateChanged()
{
    const bool targeted = m_targetCheckbox->isChecked();
    // For an instance named Pack, no target gives "Pack", the world folder Alpha gives "Pack -
    // Alpha" and a server typed as host gives "Pack - Server host". The world part is the folder
    // from the item data, not the level name.
    QString suggestion = m_instance->name();
    if (targeted && m_worldTarget->isChecked())
        suggestion = tr("%1 - %2").arg(m_instance->name(), m_worldSelectionBox->currentData().toString());
    else if (targeted && m_serverTarget->isChecked())
        suggestion = tr("%1 - Server %2").arg(m_instance->name(), m_serverAddressBox->text());
    m_instNameTextBox->setPlaceholderText(suggestion);

    const bool worldChosen = m_worldTarget->isChecked() && m_worldSelectionBox->currentIndex() >= 0;
    const bool serverChosen = m_serverTarget->isChecked() && !m_serverAddressBox->text().isEmpty();
    // Without a target there is nothing to check. With one, the ticked radio button needs a value:
    // a server target with an empty address leaves both flags false and OK disabled.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!targeted || worldChosen || serverChosen);
}

// Takes its values from the widgets, so it has to be called while the dialog still exists. It does
// not test for an empty world or address itself but relies on stateChanged having kept OK
// disabled.
void CreateShortcutDialog::createShortcut()
{
    ShortcutUtils::Shortcut shortcut;
    shortcut.targetString = tr("instance");
    if (m_targetCheckbox->isChecked()) {
        if (m_worldTarget->isChecked()) {
            shortcut.targetString = tr("world");
            // The option and its value are separate list entries, so a folder name with spaces
            // remains one argument here.
            shortcut.extraArgs = {QStringLiteral("--world"), m_worldSelectionBox->currentData().toString()};
        } else if (m_serverTarget->isChecked()) {
            shortcut.targetString = tr("server");
            shortcut.extraArgs = {QStringLiteral("--server"), m_serverAddressBox->text()};
        }
    }
    // fillSaveTargets stored the enum as an int, and the cast turns it back.
    shortcut.target = ShortcutTarget(m_saveTargetSelectionBox->currentData().toInt());
    shortcut.name = m_instNameTextBox->text().isEmpty() ? m_instNameTextBox->placeholderText() : m_instNameTextBox->text();
    // Appends to the list, so it must follow the assignments above, which would overwrite it. The
    // server host with the account Alex gives --server, host, --profile, Alex.
    if (m_overrideAccountCheckbox->isChecked())
        shortcut.extraArgs << QStringLiteral("--profile") << m_accountSelectionBox->currentData().toString();
    shortcut.instance = m_instance;
    shortcut.parent = this;
    shortcut.iconKey = m_selectedIconKey;

    switch (shortcut.target) {
        case ShortcutTarget::Desktop:
            ShortcutUtils::createInstanceShortcutOnDesktop(shortcut);
            break;
        case ShortcutTarget::ApplicationsMenu:
            ShortcutUtils::createInstanceShortcutInApplications(shortcut);
            break;
        // "Other..." ends up here, together with any value that has no case of its own.
        default:
            ShortcutUtils::createInstanceShortcutInOther(shortcut);
            break;
    }
}
