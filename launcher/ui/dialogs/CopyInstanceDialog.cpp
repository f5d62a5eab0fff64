/*
 * Builds a modal form that gathers a name, a group, an icon and copy options for duplicating an
 * instance, and hands them out through getters. buildForm creates the widgets and binds the slots
 * by object name, then the constructor fills them from the original instance and from what its
 * file system supports. From then on the option boxes write their flags to m_selectedOptions, and
 * updateUseCloneCheckbox and updateLinkOptions push the flags back into the boxes. This two-way
 * traffic ends because setChecked emits nothing when the state stays the same. Linking and cloning
 * exclude each other, as do symbolic and hard links.
 */
#include "ui/dialogs/CopyInstanceDialog.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/FilesystemInfo.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "services/IconList.h"
#include "ui/dialogs/IconPickerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// stateChanged delivers a plain int, so the enum value is held as an int to compare against. A
// partially checked state differs from it and counts as off.
constexpr int checked = Qt::Checked;

// The parent owns the line, so callers can hand it straight to a layout and keep no pointer.
QFrame* sunkenLine(const char* objectName, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(objectName));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// original must not be null: the initializer list already reads its icon key. buildForm has to
// come first because everything after it uses the widgets. The slots are bound by then, so the
// setText and setChecked calls below run them whenever they change a widget.
CopyInstanceDialog::CopyInstanceDialog(BaseInstance* original, QWidget* parent)
    : QDialog(parent), m_original(original), m_selectedIconKey(original->iconKey())
{
    buildForm();
    resize(minimumSizeHint());
    // With SetFixedSize the dialog follows the layout's size hint: the user can't resize it, and
    // it adapts when a text such as the reflink label changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_iconButton->setIcon(launcherApplication()->icons()->getIcon(m_selectedIconKey));
    m_instNameTextBox->setText(original->name());
    m_instNameTextBox->setFocus();

    InstanceList* instances = launcherApplication()->instances();
    // The blank first row stands for no group, and the placeholder set below shows while it is
    // selected.
    m_groupBox->addItem(QString());
    m_groupBox->addItems(instances->getGroups());
    // findText gives -1 for a group that is not in the list, and qMax turns that into row 0, the
    // blank one. With the rows blank, A and B, an instance in group B selects row 2.
    m_groupBox->setCurrentIndex(
        qMax(0, m_groupBox->findText(instances->getInstanceGroup(original->id()), Qt::MatchExactly | Qt::MatchCaseSensitive)));
    // lineEdit() would be null if buildForm had not made the combo box editable.
    m_groupBox->lineEdit()->setPlaceholderText(tr("No group"));

    // The boxes start from the defaults of m_selectedOptions. For a content box whose default is
    // on, setChecked fires its slot, which writes the same value back. useClone is left out here
    // because updateUseCloneCheckbox sets that box once the file system is known.
    m_copySaves->setChecked(m_selectedOptions.copySaves);
    m_keepPlaytime->setChecked(m_selectedOptions.keepPlaytime);
    m_copyGameOptions->setChecked(m_selectedOptions.copyGameOptions);
    m_copyResPacks->setChecked(m_selectedOptions.copyResPacks);
    m_copyShaderPacks->setChecked(m_selectedOptions.copyShaderPacks);
    m_copyServers->setChecked(m_selectedOptions.copyServers);
    m_copyMods->setChecked(m_selectedOptions.copyMods);
    m_copyScreenshots->setChecked(m_selectedOptions.copyScreenshots);
    m_symbolicLinks->setChecked(m_selectedOptions.symbolicLinks);
    m_hardLinks->setChecked(m_selectedOptions.hardLinks);
    m_recursiveLink->setChecked(m_selectedOptions.recursiveLink);
    m_dontLinkSaves->setChecked(m_selectedOptions.dontLinkSaves);

    // The test looks at the folder of the source instance. Both answers must be stored before the
    // two update calls below, which treat an unsupported feature as off and clear its boxes.
    const FS::FilesystemType type = FS::statFS(original->instanceRoot()).fsType;
    m_cloneSupported = FS::canCloneOnFS(type);
    m_linkSupported = FS::canLinkOnFS(type);
    const QString typeName = FS::getFilesystemTypeName(type);
    m_cloneSupportedLabel->setText(m_cloneSupported ? tr("Reflinks are supported on %1").arg(typeName)
                                                    : tr("Reflinks aren't supported on %1").arg(typeName));

    // The shield is the Windows mark for an action that may ask for administrator rights.
    m_symbolicLinks->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
    m_symbolicLinks->setToolTip(tr("Use symbolic links instead of copying files.") + QLatin1Char('\n') +
                                tr("On Windows, symbolic links may require admin permission to create."));

    // buildForm leaves the clone box disabled and the two link boxes enabled, whatever the file
    // system. These calls bring them in line with the support flags and give the clone box its
    // starting state.
    updateLinkOptions();
    updateUseCloneCheckbox();

    // Help is connected by hand because its slot name does not follow the on_object_signal pattern
    // that connectSlotsByName looks for.
    connect(m_buttonBox->button(QDialogButtonBox::Help), &QPushButton::clicked, this, &CopyInstanceDialog::help);
    m_buttonBox->button(QDialogButtonBox::Help)->setText(tr("Help"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

// The object name is more than a label, since the slots are found through it. The box starts as a
// child of the dialog and moves to the group box whose layout takes it in.
QCheckBox* CopyInstanceDialog::addCheckBox(const char* objectName, const QString& text, const QString& toolTip)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(objectName));
    box->setToolTip(toolTip);
    return box;
}

// Must run once, before the other methods, as the widget pointers are null until then. Values that
// depend on the instance are left to the constructor. An object name that appears in an on_ slot
// can't change without renaming the slot too, or the binding at the end fails with no more than a
// runtime warning.
void CopyInstanceDialog::buildForm()
{
    setObjectName(QStringLiteral("CopyInstanceDialog"));
    setWindowTitle(tr("Copy Instance"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    // Passing this installs the layout on the dialog, which is why the constructor can use
    // layout() without a null check.
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    auto* iconRow = new QHBoxLayout;
    iconRow->setObjectName(QStringLiteral("iconBtnLayout"));
    m_iconButton = new QToolButton(this);
    m_iconButton->setObjectName(QStringLiteral("iconButton"));
    m_iconButton->setIconSize(QSize(80, 80));
    iconRow->addStretch();
    iconRow->addWidget(m_iconButton);
    iconRow->addStretch();
    layout->addLayout(iconRow);

    m_instNameTextBox = new QLineEdit(this);
    m_instNameTextBox->setObjectName(QStringLiteral("instNameTextBox"));
    m_instNameTextBox->setPlaceholderText(tr("Name"));
    layout->addWidget(m_instNameTextBox);
    layout->addWidget(sunkenLine("line", this));

    auto* groupRow = new QGridLayout;
    groupRow->setObjectName(QStringLiteral("groupDropdownLayout"));
    groupRow->setVerticalSpacing(6);
    auto* groupLabel = new QLabel(tr("&Group"), this);
    groupLabel->setObjectName(QStringLiteral("labelVersion_3"));
    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    // Editable, so that the user can type a group that is not in the list yet.
    m_groupBox->setEditable(true);
    m_groupBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The & in the label marks G as its shortcut key, and the buddy is the widget that gets the
    // focus when it is pressed.
    groupLabel->setBuddy(m_groupBox);
    groupRow->addWidget(groupLabel, 0, 0);
    groupRow->addWidget(m_groupBox, 0, 1);
    layout->addLayout(groupRow);

    auto* options = new QGroupBox(tr("Instance Copy Options"), this);
    options->setObjectName(QStringLiteral("copyOptionsGroup"));
    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->setObjectName(QStringLiteral("copyOptionsLayout"));
    m_keepPlaytime = addCheckBox("keepPlaytimeCheckbox", tr("Keep play time"));
    m_copyScreenshots = addCheckBox("copyScreenshotsCheckbox", tr("Copy screenshots"));
    m_copySaves = addCheckBox("copySavesCheckbox", tr("Copy saves"));
    m_copyShaderPacks = addCheckBox("copyShaderPacksCheckbox", tr("Copy shader packs"));
    m_copyGameOptions =
        addCheckBox("copyGameOptionsCheckbox", tr("Copy game options"), tr("Copy the in-game options like FOV, max framerate, etc."));
    m_copyServers = addCheckBox("copyServersCheckbox", tr("Copy servers"));
    m_copyResPacks = addCheckBox("copyResPacksCheckbox", tr("Copy resource packs"));
    m_copyMods = addCheckBox(
        "copyModsCheckbox", tr("Copy mods"),
        tr("Disabling this will still keep the mod loader (ex: Fabric, Quilt, etc.) but erase the mods folder and their configs."));
    m_selectAll = addCheckBox("selectAllCheckbox", tr("Select all"));
    m_selectAll->setLayoutDirection(Qt::LeftToRight);
    // Each pair holds the left and right column of one row. The null in the last pair leaves the
    // left cell empty, so "Select all" lands in row 4, column 1, under the right column.
    const QList<std::pair<QCheckBox*, QCheckBox*>> rows{{m_keepPlaytime, m_copyScreenshots},
                                                        {m_copySaves, m_copyShaderPacks},
                                                        {m_copyGameOptions, m_copyServers},
                                                        {m_copyResPacks, m_copyMods},
                                                        {nullptr, m_selectAll}};
    for (int row = 0; row < rows.size(); ++row) {
        // Only the left box of a pair may be null; the right one is added without a test.
        if (rows[row].first)
            optionsGrid->addWidget(rows[row].first, row, 0);
        optionsGrid->addWidget(rows[row].second, row, 1);
    }
    layout->addWidget(options);
    layout->addWidget(sunkenLine("line_2", this));

    auto* advanced = new QLabel(tr("Advanced Copy Options"), this);
    advanced->setObjectName(QStringLiteral("advancedOptionsLabel"));
    advanced->setAlignment(Qt::AlignCenter);
    layout->addWidget(advanced);

    auto* modes = new QVBoxLayout;
    modes->setObjectName(QStringLiteral("copyModeLayout"));
    auto* links = new QGroupBox(tr("Symbolic and Hard Link Options"), this);
    links->setObjectName(QStringLiteral("linkFilesGroup"));
    links->setToolTip(tr("Use symbolic or hard links instead of copying files."));
    auto* linksLayout = new QVBoxLayout(links);
    auto* linksNote = new QLabel(tr("Links are supported on most filesystems except FAT"), links);
    linksNote->setObjectName(QStringLiteral("linkOptionsLabel"));
    linksNote->setAlignment(Qt::AlignCenter);
    linksLayout->addWidget(linksNote);
    auto* linkGrid = new QGridLayout;
    linkGrid->setObjectName(QStringLiteral("linkOptionsGridLayout"));
    linkGrid->setContentsMargins(6, 6, 6, 6);
    m_symbolicLinks = addCheckBox("symbolicLinksCheckbox", tr("Use symbolic links"), tr("Use symbolic links instead of copying files."));
    m_recursiveLink = addCheckBox("recursiveLinkCheckbox", tr("Link files recursively"),
                                  tr("Link each resource individually instead of linking whole folders at once"));
    // Has no meaning until a kind of link is chosen, at which point updateLinkOptions takes over
    // its enabled state.
    m_recursiveLink->setEnabled(false);
    m_hardLinks = addCheckBox("hardLinksCheckbox", tr("Use hard links"), tr("Use hard links instead of copying files."));
    m_dontLinkSaves = addCheckBox("dontLinkSavesCheckbox", tr("Don't link saves"),
                                  tr("If \"copy saves\" is selected world save data will be copied instead of linked and thus not shared "
                                     "between instances."));
    m_dontLinkSaves->setEnabled(false);
    // linkGrid has no parent widget yet, so these boxes remain children of the dialog until
    // addLayout below moves them into the group box.
    linkGrid->addWidget(m_symbolicLinks, 0, 0);
    linkGrid->addWidget(m_recursiveLink, 0, 1);
    linkGrid->addWidget(m_hardLinks, 1, 0);
    linkGrid->addWidget(m_dontLinkSaves, 1, 1);
    linksLayout->addLayout(linkGrid);
    modes->addWidget(links);

    auto* cow = new QGroupBox(tr("CoW (Copy-on-Write) Options"), this);
    cow->setObjectName(QStringLiteral("horizontalGroupBox"));
    auto* cowLayout = new QHBoxLayout(cow);
    cowLayout->setObjectName(QStringLiteral("useCloneLayout"));
    m_useClone = addCheckBox("useCloneCheckbox", tr("Clone instead of copying"),
                             tr("Files cloned with reflinks take up no extra space until they are modified."));
    m_useClone->setEnabled(false);
    // This text holds the place until the constructor writes the result for the actual file
    // system.
    m_cloneSupportedLabel = new QLabel(tr("Your filesystem and/or OS doesn't support reflinks"), cow);
    m_cloneSupportedLabel->setObjectName(QStringLiteral("cloneSupportedLabel"));
    m_cloneSupportedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cloneSupportedLabel->setMargin(4);
    cowLayout->addWidget(m_useClone);
    cowLayout->addStretch();
    cowLayout->addWidget(m_cloneSupportedLabel, 1);
    modes->addWidget(cow);
    layout->addLayout(modes);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);

    setTabOrder(m_iconButton, m_instNameTextBox);
    setTabOrder(m_instNameTextBox, m_groupBox);
    // setTabOrder links two neighbours at a time, so the chain is built from front to back. The
    // list begins with m_groupBox to join on to the two calls above, and its 14 widgets give 13
    // links.
    const QList<QWidget*> order{m_groupBox,        m_keepPlaytime, m_copyScreenshots, m_copySaves, m_copyShaderPacks,
                                m_copyGameOptions, m_copyServers,  m_copyResPacks,    m_copyMods,  m_symbolicLinks,
                                m_recursiveLink,   m_hardLinks,    m_dontLinkSaves,   m_useClone};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Has to come last: it searches the children that exist at this moment, and a widget made
    // later would get no connection. The search goes to any depth, so the boxes inside the group
    // boxes are found too.
    QMetaObject::connectSlotsByName(this);
}

// Nothing has to be gathered from the boxes here, because their slots keep the flags current. The
// caller gets a copy that later clicks don't touch.
InstanceCopyPrefs CopyInstanceDialog::getChosenOptions() const
{
    return m_selectedOptions;
}

// Outer blanks are dropped, so "  Pack " comes back as "Pack". A name made of blanks alone gives a
// null string.
QString CopyInstanceDialog::instName() const
{
    const QString name = m_instNameTextBox->text().trimmed();
    return name.isEmpty() ? QString() : name;
}

// Gives the text of the edit field and not of a list row, so a newly typed group comes through,
// and it is not trimmed.
QString CopyInstanceDialog::instGroup() const
{
    return m_groupBox->currentText();
}

QString CopyInstanceDialog::iconKey() const
{
    return m_selectedIconKey;
}

// arg() puts the topic of this dialog into the place marker of the configured address.
void CopyInstanceDialog::help()
{
    DesktopServices::openUrl(QUrl(BuildConfig.helpPageUrl.arg(QStringLiteral("instance-copy"))));
}

// The picker runs as a nested modal dialog that starts on the current icon. On cancel nothing
// changes; on accept the key and the button picture change together, so iconKey() matches what the
// user sees.
void CopyInstanceDialog::on_iconButton_clicked()
{
    IconPickerDialog picker(this);
    if (picker.execWithSelection(m_selectedIconKey) != QDialog::Accepted)
        return;
    m_selectedIconKey = picker.selectedIconKey;
    m_iconButton->setIcon(launcherApplication()->icons()->getIcon(m_selectedIconKey));
}

void CopyInstanceDialog::on_instNameTextBox_textChanged(const QString&)
{
    updateDialogState();
}

// Trims in the same way as instName(), so OK is enabled exactly when that method would return a
// usable name.
void CopyInstanceDialog::updateDialogState()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_instNameTextBox->text().trimmed().isEmpty());
}

// Each setChecked that changes a box runs the slot of that box, so the flags follow without being
// written here. The link and clone boxes are not part of the set.
void CopyInstanceDialog::checkAllCheckboxes(const bool& on)
{
    for (QCheckBox* box :
         {m_keepPlaytime, m_copySaves, m_copyGameOptions, m_copyResPacks, m_copyShaderPacks, m_copyServers, m_copyMods, m_copyScreenshots})
        box->setChecked(on);
}

// During checkAllCheckboxes this runs after each changed box, with the flags only partly set, so
// "Select all" may drop out for a moment. The call for the last changed box settles it.
void CopyInstanceDialog::updateSelectAllCheckbox()
{
    // Without the blocker, unticking one content box would untick "Select all", whose slot would
    // then clear the other seven as well.
    const QSignalBlocker blocker(m_selectAll);
    m_selectAll->setChecked(m_selectedOptions.allTrue());
}

// flag refers to a member of m_selectedOptions. It must be written before "Select all" is
// recomputed, since allTrue() looks at the same object.
void CopyInstanceDialog::contentChanged(bool& flag, int state)
{
    flag = state == checked;
    updateSelectAllCheckbox();
}

// updateSelectAllCheckbox changes this box with its signals blocked, so this slot answers the
// user's own clicks.
void CopyInstanceDialog::on_selectAllCheckbox_stateChanged(int state)
{
    checkAllCheckboxes(state == checked);
}

void CopyInstanceDialog::on_copySavesCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copySaves, state);
    // Keeping saves unlinked means nothing when they are not copied. Unticking the box runs its
    // slot, which clears dontLinkSaves; ticking "Copy saves" again does not bring it back.
    if (state != checked)
        m_dontLinkSaves->setChecked(false);
}

// The plain content slots differ only in the flag they pass. A further content option needs such a
// slot, plus an entry in buildForm, in the constructor and in checkAllCheckboxes.
void CopyInstanceDialog::on_keepPlaytimeCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.keepPlaytime, state);
}

void CopyInstanceDialog::on_copyGameOptionsCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyGameOptions, state);
}

void CopyInstanceDialog::on_copyResPacksCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyResPacks, state);
}

void CopyInstanceDialog::on_copyShaderPacksCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyShaderPacks, state);
}

void CopyInstanceDialog::on_copyServersCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyServers, state);
}

void CopyInstanceDialog::on_copyModsCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyMods, state);
}

void CopyInstanceDialog::on_copyScreenshotsCheckbox_stateChanged(int state)
{
    contentChanged(m_selectedOptions.copyScreenshots, state);
}

// The flag is written first because updateLinkOptions sets the box from it, and an old value would
// undo the click. The clone box is updated before the link boxes, which depend on its state.
void CopyInstanceDialog::on_symbolicLinksCheckbox_stateChanged(int state)
{
    m_selectedOptions.symbolicLinks = state == checked;
    updateUseCloneCheckbox();
    updateLinkOptions();
}

void CopyInstanceDialog::on_hardLinksCheckbox_stateChanged(int state)
{
    m_selectedOptions.hardLinks = state == checked;
    // Common file systems allow hard links to files but not to folders, so the files have to be
    // linked one by one. Ticking this box runs its slot and through it updateLinkOptions, so
    // hardLinks must already be set here.
    if (state == checked && !m_recursiveLink->isChecked())
        m_recursiveLink->setChecked(true);
    updateUseCloneCheckbox();
    updateLinkOptions();
}

// updateLinkOptions may itself have triggered this slot by changing the box. The nested update
// then finds the box in agreement with its flag, leaves it alone and the chain ends.
void CopyInstanceDialog::on_recursiveLinkCheckbox_stateChanged(int state)
{
    m_selectedOptions.recursiveLink = state == checked;
    updateLinkOptions();
}

// No update call is needed, as no other box depends on this flag.
void CopyInstanceDialog::on_dontLinkSavesCheckbox_stateChanged(int state)
{
    m_selectedOptions.dontLinkSaves = state == checked;
}

// The support test covers the flag as well as the box, so this slot can't turn useClone on where
// reflinks are not available.
void CopyInstanceDialog::on_useCloneCheckbox_stateChanged(int state)
{
    m_selectedOptions.useClone = m_cloneSupported && state == checked;
    updateUseCloneCheckbox();
    updateLinkOptions();
}

// Clone gives way to links. With reflinks supported and symbolic links just ticked, linked is
// true, so the clone box is disabled and unticked. Once neither link box is ticked, it is enabled
// again.
void CopyInstanceDialog::updateUseCloneCheckbox()
{
    const bool linked = m_symbolicLinks->isChecked() || m_hardLinks->isChecked();
    m_useClone->setEnabled(m_cloneSupported && !linked);
    m_useClone->setChecked(m_cloneSupported && m_selectedOptions.useClone && !linked);
}

// Here a ticked clone box wins over the links. Otherwise each kind of link locks the other: with
// links supported, ticking symbolic links disables hard links but leaves its own box usable, so
// the user must untick one kind before choosing the other.
void CopyInstanceDialog::updateLinkOptions()
{
    const bool cloned = m_useClone->isChecked();
    m_symbolicLinks->setEnabled(m_linkSupported && !m_hardLinks->isChecked() && !cloned);
    m_hardLinks->setEnabled(m_linkSupported && !m_symbolicLinks->isChecked() && !cloned);
    // Where links are unsupported or clone is ticked, this unticks the boxes, and their slots then
    // clear the flags.
    m_symbolicLinks->setChecked(m_linkSupported && m_selectedOptions.symbolicLinks && !cloned);
    m_hardLinks->setChecked(m_linkSupported && m_selectedOptions.hardLinks && !cloned);

    if (m_symbolicLinks->isChecked() || m_hardLinks->isChecked()) {
        // Locked while hard links are on, so the user can't take back the recursive choice that
        // the hard link slot made.
        m_recursiveLink->setEnabled(m_linkSupported && !m_hardLinks->isChecked());
        m_dontLinkSaves->setEnabled(m_linkSupported);
        m_recursiveLink->setChecked(m_linkSupported && m_selectedOptions.recursiveLink);
        m_dontLinkSaves->setChecked(m_linkSupported && m_selectedOptions.dontLinkSaves);
    } else {
        m_recursiveLink->setEnabled(false);
        m_dontLinkSaves->setEnabled(false);
        // Unticking runs the slots, which clear both flags, so neither choice outlives the link
        // option it belonged to. Choosing symbolic links again starts with both off.
        m_recursiveLink->setChecked(false);
        m_dontLinkSaves->setChecked(false);
    }

    // The mark on OK depends on symbolic links alone. An empty icon takes it away again when they
    // are switched off.
    const bool shield = m_selectedOptions.symbolicLinks;
    m_buttonBox->button(QDialogButtonBox::Ok)->setIcon(shield ? style()->standardIcon(QStyle::SP_VistaShield) : QIcon());
}
