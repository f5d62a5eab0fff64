/*
 * Edits the game settings of one instance, or the launcher-wide ones when it is built without an
 * instance. The constructor fixes that mode, adapts the controls to it and then fills them from
 * the object that settings() picks. For an instance, a group of values is an override with its own
 * gate key, and saveSettings() sends such groups through saveGroup(), which either stores the
 * values or resets them. Most edits wait for saveSettings(), but the global data pack controls
 * write at once through their own slots.
 */
#include "ui/settingspages/MinecraftSettingsWidget.h"

#include "ui/settingspages/Ui_MinecraftSettingsWidget.h"

#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/ModrinthLoaders.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "ui/framework/SpinBoxWheelFilter.h"
#include "ui/settingspages/CustomCommands.h"
#include "ui/settingspages/EnvironmentVariables.h"
#include "ui/settingspages/JavaSettingsWidget.h"
#include "utils/Json.h"
#include "worlds/WorldList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

namespace {

// An unset or unconvertible value reads as false, as QVariant::toBool() defines it. Keys are plain
// Latin-1 literals.
bool boolOf(SettingsObject* s, const char* key)
{
    return s->get(QLatin1String(key)).toBool();
}

QString textOf(SettingsObject* s, const char* key)
{
    return s->get(QLatin1String(key)).toString();
}

// The folder name of each world, in list order.
QStringList worldFolderNames(WorldList* worlds)
{
    QStringList names;
    for (const World& world : worlds->allWorlds())
        names.append(world.location().fileName());
    return names;
}

}  // namespace

// A null instance means global mode for the widget's whole life, which is how MinecraftPage builds
// it. The mode has to be set up before loadSettings() runs, because loading depends on which
// groups are checkable and on the members that setupInstanceMode() fills.
MinecraftSettingsWidget::MinecraftSettingsWidget(MinecraftInstance* instance, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_ui(std::make_unique<Ui_MinecraftSettingsWidget>())
{
    m_ui->setupUi(this);
    SpinBoxWheelFilter::install(this);
    if (m_instance) {
        setupInstanceMode();
    } else {
        // removeTab() takes the page out of the tabs without deleting it, so m_ui->javaPage stays
        // a valid pointer.
        m_ui->settingsTabs->removeTab(m_ui->settingsTabs->indexOf(m_ui->javaPage));
        for (QWidget* instanceOnly : std::initializer_list<QWidget*>{m_ui->openGlobalSettingsButton, m_ui->instanceAccountGroupBox,
                                                                     m_ui->serverJoinGroupBox, m_ui->globalDataPacksGroupBox,
                                                                     m_ui->loaderGroup, m_ui->countGameTime, m_ui->latestMCVersionGroupBox})
            instanceOnly->hide();
    }

    // Hidden by hand because toggled is emitted only on a change: loading false into an unchecked
    // box would never run the lambda below. Loading a stored true does run it, since the
    // connection is made before loadSettings().
    m_ui->maximizedWarning->hide();
    connect(m_ui->maximizedCheckBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_ui->maximizedWarning->setVisible(checked && (!m_instance || !m_instance->isLegacy())); });
    // Its settings are still loaded and saved.
    m_ui->perfomanceGroupBox->hide();
    const Application::Capabilities capabilities = launcherApplication()->capabilities();
    // Only the control is disabled. Its value is still loaded and saved, so a choice made where
    // GameMode was found is not lost by saving here. A QGroupBox being checked does not enable a
    // child that was disabled explicitly, so the box stays greyed out.
    if (!capabilities.testFlag(Application::SupportsGameMode)) {
        m_ui->enableFeralGamemodeCheck->setDisabled(true);
        m_ui->enableFeralGamemodeCheck->setToolTip(tr("Feral Interactive's GameMode could not be found on your system."));
    }
    if (!capabilities.testFlag(Application::SupportsMangoHud)) {
        m_ui->enableMangoHud->setDisabled(true);
        m_ui->enableMangoHud->setToolTip(tr("MangoHud could not be found on your system."));
    }
    // Each path field follows its checkbox, but a disabled field keeps its text and saveSettings()
    // writes that text either way, so unticking a library does not lose its path.
    connect(m_ui->useNativeOpenALCheck, &QCheckBox::toggled, m_ui->lineEditOpenALPath, &QWidget::setEnabled);
    connect(m_ui->useNativeGLFWCheck, &QCheckBox::toggled, m_ui->lineEditGLFWPath, &QWidget::setEnabled);
    connect(m_ui->useNativeSDLCheck, &QCheckBox::toggled, m_ui->lineEditSDLPath, &QWidget::setEnabled);

    // Comes last so that the connections above react to the loaded values.
    loadSettings();
}

// Defined in this file because destroying the unique_ptr needs the complete Ui type, which is
// included here.
MinecraftSettingsWidget::~MinecraftSettingsWidget() = default;

// Both modes share most key names, so this choice of object alone decides whether a load or save
// touches the instance or the launcher-wide values.
SettingsObject* MinecraftSettingsWidget::settings() const
{
    return m_instance ? m_instance->settings() : launcherApplication()->settings();
}

// Runs once, from the constructor, and only with a non-null m_instance. It creates m_javaSettings,
// decides m_quickPlaySingleplayer and fills the world list and m_loaders, which loadSettings()
// then relies on. The slots connected here may therefore use m_instance without testing it.
void MinecraftSettingsWidget::setupInstanceMode()
{
    // QScrollArea::setWidget() takes ownership, so m_javaSettings is only a borrowed pointer and
    // must not be deleted by hand.
    m_javaSettings = new JavaSettingsWidget(m_instance, this);
    m_ui->javaScrollArea->setWidget(m_javaSettings);

    m_ui->showGameTime->setText(tr("Show time &playing this instance"));
    m_ui->recordGameTime->setText(tr("&Record time playing this instance"));
    // These two options are launcher-wide: loadSettings() reads them and saveSettings() writes
    // them only in global mode.
    m_ui->showGlobalGameTime->hide();
    m_ui->showGameTimeWithoutDays->hide();
    m_ui->maximizedWarning->setText(
        Ui_MinecraftSettingsWidget::warningText(tr(": The maximized option is not fully supported on this Minecraft version.")));
    // The check mark of each group is the override switch that saveGroup() stores under the gate
    // key. Unchecking one also makes Qt disable the controls inside it.
    for (QGroupBox* group : {m_ui->consoleSettingsBox, m_ui->windowSizeGroupBox, m_ui->nativeWorkaroundsGroupBox, m_ui->perfomanceGroupBox,
                             m_ui->gameTimeGroupBox, m_ui->legacySettingsGroupBox})
        group->setCheckable(true);

    // Kept in a member because loadAutoJoin() and saveAutoJoin() must make the same decision as
    // the controls set up here.
    m_quickPlaySingleplayer = isQuickPlaySupported();
    if (m_quickPlaySingleplayer) {
        WorldList* worlds = m_instance->worldList();
        // The list is refreshed before its names are read, and the names must be in the combo box
        // before loadAutoJoin() selects the stored world by its text.
        worlds->update();
        m_ui->worldsCb->addItems(worldFolderNames(worlds));
    } else {
        m_ui->worldsCb->hide();
        m_ui->worldJoinButton->hide();
        m_ui->serverJoinAddressButton->setChecked(true);
        m_ui->serverJoinAddress->setEnabled(true);
        // Alone, the choice reads as a plain label.
        m_ui->serverJoinAddressButton->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 0px; height: 0px; }"));
    }

    connect(m_ui->openGlobalSettingsButton, &QCommandLinkButton::clicked, this, &MinecraftSettingsWidget::openGlobalSettings);
    connect(m_ui->serverJoinAddressButton, &QRadioButton::toggled, m_ui->serverJoinAddress, &QWidget::setEnabled);
    connect(m_ui->worldJoinButton, &QRadioButton::toggled, m_ui->worldsCb, &QWidget::setEnabled);
    connect(m_ui->globalDataPacksGroupBox, &QGroupBox::toggled, this, &MinecraftSettingsWidget::dataPacksToggled);
    // editingFinished comes on Return or loss of focus, so the path is not written at every
    // keystroke. A setText() from code does not emit it.
    connect(m_ui->dataPacksPathEdit, &QLineEdit::editingFinished, this, &MinecraftSettingsWidget::saveDataPacksPath);
    connect(m_ui->dataPacksPathBrowse, &QPushButton::clicked, this, &MinecraftSettingsWidget::selectDataPacksFolder);

    setupLoaderGrid();

    // The version page may change it while the editor is open.
    SettingsObject* s = m_instance->settings();
    // With this as context object the connection ends when the widget is destroyed. When
    // saveSettings() writes the key itself, the box already has that value, so the lambda changes
    // nothing and no loop arises.
    connect(s->getSetting(QStringLiteral("UseLatestMinecraftVersion")).get(), &Setting::SettingChanged, this,
            [this, s] { m_ui->latestMCVersionGroupBox->setChecked(boolOf(s, "UseLatestMinecraftVersion")); });
}

// Creates one checkbox per loader and records the pairs in m_loaders. loadLoaders() ticks the
// boxes from that list, and saveSelectedLoaders() writes the ids in its order.
void MinecraftSettingsWidget::setupLoaderGrid()
{
    for (ModLoaderType loader : ModLoaderType::all()) {
        // Skipped before an index is taken, so the grid has no gap, and data packs can be neither
        // ticked nor saved as a loader.
        if (loader == ModLoaderType::DataPack)
            continue;
        auto* box = new QCheckBox(loader.displayName(), m_ui->loaderGroup);
        if (const std::optional<QString> icon = loader.icon())
            box->setIcon(QIcon::fromTheme(*icon));
        // The size before the append is this box's zero-based position. The fourth box has index
        // 3, so it goes to row 3 / 2 = 1 and column 3 % 2 = 1.
        const int index = int(m_loaders.size());
        m_ui->loaderGrid->addWidget(box, index / 2, index % 2);
        m_loaders.append({loader, box});
    }
    // The empty third column takes the spare width, which keeps the two columns of boxes together
    // at the left.
    m_ui->loaderGrid->setColumnStretch(2, 1);
}

// False without an instance, so it can be called in either mode.
bool MinecraftSettingsWidget::isQuickPlaySupported() const
{
    return m_instance && m_instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer"));
}

// Fills the controls from the stored values and is the counterpart of saveSettings(); a key added
// to one belongs in the other. In global mode there are no overrides, so "global ||" makes each
// gate true without reading its key.
void MinecraftSettingsWidget::loadSettings()
{
    SettingsObject* s = settings();
    const bool global = !m_instance;

    // One check mark stands for two gates, and either of them is enough to check it. With
    // OverrideWindow false and OverrideMiscellaneous true the group is shown checked, and the next
    // save stores true in both.
    m_ui->windowSizeGroupBox->setChecked(global || boolOf(s, "OverrideWindow") || boolOf(s, "OverrideMiscellaneous"));
    m_ui->maximizedCheckBox->setChecked(boolOf(s, "LaunchMaximized"));
    m_ui->windowWidthSpinBox->setValue(s->get(QStringLiteral("MinecraftWinWidth")).toInt());
    m_ui->windowHeightSpinBox->setValue(s->get(QStringLiteral("MinecraftWinHeight")).toInt());
    m_ui->closeAfterLaunchCheck->setChecked(boolOf(s, "CloseAfterLaunch"));
    m_ui->quitAfterGameStopCheck->setChecked(boolOf(s, "QuitAfterGameStop"));

    m_ui->gameTimeGroupBox->setChecked(global || boolOf(s, "OverrideGameTime"));
    m_ui->showGameTime->setChecked(boolOf(s, "ShowGameTime"));
    m_ui->recordGameTime->setChecked(boolOf(s, "RecordGameTime"));
    m_ui->countGameTime->setChecked(boolOf(s, "CountGameTime"));
    m_ui->showGlobalGameTime->setChecked(global && boolOf(s, "ShowGlobalGameTime"));
    m_ui->showGameTimeWithoutDays->setChecked(global && boolOf(s, "ShowGameTimeWithoutDays"));

    m_ui->consoleSettingsBox->setChecked(global || boolOf(s, "OverrideConsole"));
    m_ui->showConsoleCheck->setChecked(boolOf(s, "ShowConsole"));
    m_ui->autoCloseConsoleCheck->setChecked(boolOf(s, "AutoCloseConsole"));
    m_ui->showConsoleErrorCheck->setChecked(boolOf(s, "ShowConsoleOnError"));

    // Created only for an instance, so global mode skips it.
    if (m_javaSettings)
        m_javaSettings->loadSettings();

    m_ui->customCommands->initialize(!global, global || boolOf(s, "OverrideCommands"), textOf(s, "PreLoadCommand"),
                                     textOf(s, "PreLaunchCommand"), textOf(s, "WrapperCommand"), textOf(s, "PostExitCommand"));
    // The variables are stored as JSON text in one key. saveSettings() turns the map back into
    // text with Json::fromMap().
    m_ui->environmentVariables->initialize(!global, global || boolOf(s, "OverrideEnv"), Json::toMap(textOf(s, "Env")));

    m_ui->legacySettingsGroupBox->setChecked(global || boolOf(s, "OverrideLegacySettings"));
    m_ui->onlineFixes->setChecked(boolOf(s, "OnlineFixes"));

    m_ui->nativeWorkaroundsGroupBox->setChecked(global || boolOf(s, "OverrideNativeWorkarounds"));
    // arg() returns a new string, so the same translated pattern serves all three libraries.
    const QString placeholder = tr("Path to %1 library file");
    m_ui->useNativeGLFWCheck->setChecked(boolOf(s, "UseNativeGLFW"));
    // Blanks around the stored path are dropped here, so the next save of this group writes the
    // trimmed path.
    m_ui->lineEditGLFWPath->setText(textOf(s, "CustomGLFWPath").trimmed());
    m_ui->lineEditGLFWPath->setPlaceholderText(placeholder.arg(BuildConfig.glfwLibraryName));
    m_ui->useNativeOpenALCheck->setChecked(boolOf(s, "UseNativeOpenAL"));
    m_ui->lineEditOpenALPath->setText(textOf(s, "CustomOpenALPath").trimmed());
    m_ui->lineEditOpenALPath->setPlaceholderText(placeholder.arg(BuildConfig.openalLibraryName));
    m_ui->useNativeSDLCheck->setChecked(boolOf(s, "UseNativeSDL"));
    m_ui->lineEditSDLPath->setText(textOf(s, "CustomSDLPath").trimmed());
    m_ui->lineEditSDLPath->setPlaceholderText(placeholder.arg(BuildConfig.sdlLibraryName));

    m_ui->perfomanceGroupBox->setChecked(global || boolOf(s, "OverridePerformance"));
    m_ui->enableFeralGamemodeCheck->setChecked(boolOf(s, "EnableFeralGamemode"));
    m_ui->enableMangoHud->setChecked(boolOf(s, "EnableMangoHud"));
    m_ui->useDiscreteGpuCheck->setChecked(boolOf(s, "UseDiscreteGpu"));
    m_ui->useZink->setChecked(boolOf(s, "UseZink"));

    // Everything below concerns controls that are hidden in global mode, and loadLoaders()
    // dereferences m_instance.
    if (global)
        return;
    loadAutoJoin(s);
    m_ui->instanceAccountGroupBox->setChecked(boolOf(s, "UseAccountForInstance"));
    updateAccountsMenu(*s);
    loadLoaders(s);
    m_ui->latestMCVersionGroupBox->setChecked(boolOf(s, "UseLatestMinecraftVersion"));
    // Any stored text other than "release", an empty one included, selects the second button,
    // which saveSettings() writes back as "any".
    const bool release = textOf(s, "UseLatestMinecraftVersionType") == QLatin1String("release");
    m_ui->releaseRadioButton->setChecked(release);
    m_ui->anyRadioButton->setChecked(!release);
    loadDataPacks(s);
}

void MinecraftSettingsWidget::loadAutoJoin(SettingsObject* s)
{
    // Checked first, so that the states below apply to enabled controls.
    m_ui->serverJoinGroupBox->setChecked(true);
    const QString address = textOf(s, "JoinServerOnLaunchAddress");
    const QString world = textOf(s, "JoinWorldOnLaunch");
    // A stored address wins over a stored world. An empty address and the world "Survival" select
    // the world if quick play is supported; with an address present, or with both empty, the
    // server choice is selected.
    const bool joinWorld = address.isEmpty() && !world.isEmpty() && m_quickPlaySingleplayer;
    if (!address.isEmpty())
        m_ui->serverJoinAddress->setText(address);
    if (joinWorld)
        m_ui->worldsCb->setCurrentText(world);
    // Buttons and fields are set explicitly because toggled is not emitted for a button that
    // already has the wanted state, and its field would then not be updated.
    m_ui->serverJoinAddressButton->setChecked(!joinWorld);
    m_ui->worldJoinButton->setChecked(joinWorld);
    m_ui->serverJoinAddress->setEnabled(!joinWorld);
    m_ui->worldsCb->setEnabled(joinWorld);
    // The real state comes last. If it is off, Qt disables the children but remembers which one
    // was disabled explicitly above, so checking the group later enables only the field of the
    // selected choice.
    m_ui->serverJoinGroupBox->setChecked(boolOf(s, "JoinServerOnLaunch"));
}

void MinecraftSettingsWidget::loadLoaders(SettingsObject* s)
{
    // The ticks come from the pack profile and not from the ModDownloadLoaders key, so this widget
    // needs no parsing of the ids that saveSelectedLoaders() writes.
    const QSet<ModLoaderType> supported = m_instance->getPackProfile()->getSupportedModLoadersOrOverride();
    {
        // Blocking signals silences only toggled; QGroupBox still enables or disables its children
        // by itself. The inner scope ends the blocking right after the call.
        const QSignalBlocker blocker(m_ui->loaderGroup);
        m_ui->loaderGroup->setChecked(boolOf(s, "OverrideModDownloadLoaders"));
    }
    for (const auto& [loader, box] : m_loaders) {
        const QSignalBlocker blocker(box);
        box->setChecked(supported.contains(loader));
    }
}

void MinecraftSettingsWidget::loadDataPacks(SettingsObject* s)
{
    // Loading writes nothing.
    const QSignalBlocker groupBlocker(m_ui->globalDataPacksGroupBox);
    const QSignalBlocker pathBlocker(m_ui->dataPacksPathEdit);
    // Unblocked, a change here would run dataPacksToggled(), which stores the switch and, when it
    // is off, resets the path before the next line reads it.
    m_ui->globalDataPacksGroupBox->setChecked(boolOf(s, "GlobalDataPacksEnabled"));
    m_ui->dataPacksPathEdit->setText(textOf(s, "GlobalDataPacksPath").trimmed());
}

// Saves one override group. For an instance the gate is stored first; if it is off, each listed
// key is reset and writeValues is not called. With OverrideConsole off, for example, ShowConsole,
// AutoCloseConsole and ShowConsoleOnError are all reset. The list must therefore name every key
// that writeValues sets for an instance, or an old override would outlive its gate. The callback
// runs before this returns, so capturing this in it is fine.
void MinecraftSettingsWidget::saveGroup(SettingsObject* s,
                                        const QString& gate,
                                        bool on,
                                        const QStringList& keys,
                                        const std::function<void()>& writeValues)
{
    // Global mode ignores both the gate and the flag. It has to, because isChecked() is false for
    // a QGroupBox that is not checkable, and the values must be written all the same.
    if (m_instance) {
        s->set(gate, on);
        if (!on) {
            for (const QString& key : keys)
                s->reset(key);
            return;
        }
    }
    writeValues();
}

// Writes every group again, changed or not. The data pack keys are left out because their slots
// have already stored them.
void MinecraftSettingsWidget::saveSettings()
{
    SettingsObject* s = settings();
    // Holds a copy of the pointer, so the callbacks below can capture this helper by value.
    const auto set = [s](const char* key, const QVariant& value) { s->set(QLatin1String(key), value); };

    saveGroup(s, QStringLiteral("OverrideConsole"), m_ui->consoleSettingsBox->isChecked(),
              {QStringLiteral("ShowConsole"), QStringLiteral("AutoCloseConsole"), QStringLiteral("ShowConsoleOnError")}, [this, set] {
                  set("ShowConsole", m_ui->showConsoleCheck->isChecked());
                  set("AutoCloseConsole", m_ui->autoCloseConsoleCheck->isChecked());
                  set("ShowConsoleOnError", m_ui->showConsoleErrorCheck->isChecked());
              });

    // saveGroup() takes a single gate, so OverrideWindow is stored separately with the same flag.
    // The two gates must stay equal because loadSettings() joins them with "or": one left true
    // would check the group again.
    const bool window = m_ui->windowSizeGroupBox->isChecked();
    if (m_instance)
        set("OverrideWindow", window);
    saveGroup(s, QStringLiteral("OverrideMiscellaneous"), window,
              {QStringLiteral("LaunchMaximized"), QStringLiteral("MinecraftWinWidth"), QStringLiteral("MinecraftWinHeight"),
               QStringLiteral("CloseAfterLaunch"), QStringLiteral("QuitAfterGameStop")},
              [this, set] {
                  set("LaunchMaximized", m_ui->maximizedCheckBox->isChecked());
                  set("MinecraftWinWidth", m_ui->windowWidthSpinBox->value());
                  set("MinecraftWinHeight", m_ui->windowHeightSpinBox->value());
                  set("CloseAfterLaunch", m_ui->closeAfterLaunchCheck->isChecked());
                  set("QuitAfterGameStop", m_ui->quitAfterGameStopCheck->isChecked());
              });

    // The guard is needed although saveGroup() tests the mode itself: without an instance it would
    // call the callback, and saveSelectedLoaders() dereferences m_instance.
    if (m_instance)
        saveGroup(s, QStringLiteral("OverrideModDownloadLoaders"), m_ui->loaderGroup->isChecked(), {QStringLiteral("ModDownloadLoaders")},
                  [this] { saveSelectedLoaders(); });

    saveGroup(s, QStringLiteral("OverrideCommands"), m_ui->customCommands->checked(),
              {QStringLiteral("PreLoadCommand"), QStringLiteral("PreLaunchCommand"), QStringLiteral("WrapperCommand"),
               QStringLiteral("PostExitCommand")},
              [this, set] {
                  set("PreLoadCommand", m_ui->customCommands->preLoadCommand());
                  set("PreLaunchCommand", m_ui->customCommands->prelaunchCommand());
                  set("WrapperCommand", m_ui->customCommands->wrapperCommand());
                  set("PostExitCommand", m_ui->customCommands->postexitCommand());
              });

    // The gate comes from the editor's own override() and not from a group box of this form.
    saveGroup(s, QStringLiteral("OverrideEnv"), m_ui->environmentVariables->override(), {QStringLiteral("Env")},
              [this, set] { set("Env", Json::fromMap(m_ui->environmentVariables->value())); });

    saveGroup(s, QStringLiteral("OverrideNativeWorkarounds"), m_ui->nativeWorkaroundsGroupBox->isChecked(),
              {QStringLiteral("UseNativeGLFW"), QStringLiteral("CustomGLFWPath"), QStringLiteral("UseNativeOpenAL"),
               QStringLiteral("CustomOpenALPath"), QStringLiteral("UseNativeSDL"), QStringLiteral("CustomSDLPath")},
              [this, set] {
                  set("UseNativeGLFW", m_ui->useNativeGLFWCheck->isChecked());
                  set("CustomGLFWPath", m_ui->lineEditGLFWPath->text());
                  set("UseNativeOpenAL", m_ui->useNativeOpenALCheck->isChecked());
                  set("CustomOpenALPath", m_ui->lineEditOpenALPath->text());
                  set("UseNativeSDL", m_ui->useNativeSDLCheck->isChecked());
                  set("CustomSDLPath", m_ui->lineEditSDLPath->text());
              });

    // The group is hidden, but its check mark still holds the loaded gate, so saving hands the
    // stored state back unchanged.
    saveGroup(s, QStringLiteral("OverridePerformance"), m_ui->perfomanceGroupBox->isChecked(),
              {QStringLiteral("EnableFeralGamemode"), QStringLiteral("EnableMangoHud"), QStringLiteral("UseDiscreteGpu"),
               QStringLiteral("UseZink")},
              [this, set] {
                  set("EnableFeralGamemode", m_ui->enableFeralGamemodeCheck->isChecked());
                  set("EnableMangoHud", m_ui->enableMangoHud->isChecked());
                  set("UseDiscreteGpu", m_ui->useDiscreteGpuCheck->isChecked());
                  set("UseZink", m_ui->useZink->isChecked());
              });

    saveGroup(s, QStringLiteral("OverrideGameTime"), m_ui->gameTimeGroupBox->isChecked(),
              {QStringLiteral("CountGameTime"), QStringLiteral("ShowGameTime"), QStringLiteral("RecordGameTime")}, [this, set] {
                  // CountGameTime belongs to instances only and is kept out of the launcher-wide
                  // settings.
                  if (m_instance)
                      set("CountGameTime", m_ui->countGameTime->isChecked());
                  set("ShowGameTime", m_ui->showGameTime->isChecked());
                  set("RecordGameTime", m_ui->recordGameTime->isChecked());
                  // These keys are missing from the reset list above because an instance never
                  // gets them written here.
                  if (!m_instance) {
                      set("ShowGlobalGameTime", m_ui->showGlobalGameTime->isChecked());
                      set("ShowGameTimeWithoutDays", m_ui->showGameTimeWithoutDays->isChecked());
                  }
              });

    // These values have switches of their own and do not pass through saveGroup(), so the mode is
    // tested here.
    if (m_instance) {
        saveAutoJoin(s);
        saveAccount(s);
        set("UseLatestMinecraftVersion", m_ui->latestMCVersionGroupBox->isChecked());
        set("UseLatestMinecraftVersionType", m_ui->releaseRadioButton->isChecked() ? QStringLiteral("release") : QStringLiteral("any"));
    }

    saveGroup(s, QStringLiteral("OverrideLegacySettings"), m_ui->legacySettingsGroupBox->isChecked(), {QStringLiteral("OnlineFixes")},
              [this, set] { set("OnlineFixes", m_ui->onlineFixes->isChecked()); });

    if (m_javaSettings)
        m_javaSettings->saveSettings();
}

// Stores at most one target, a server or a world, and resets the other key. With the group
// unchecked both are reset.
void MinecraftSettingsWidget::saveAutoJoin(SettingsObject* s)
{
    const bool on = m_ui->serverJoinGroupBox->isChecked();
    s->set(QStringLiteral("JoinServerOnLaunch"), on);
    if (!on) {
        s->reset(QStringLiteral("JoinServerOnLaunchAddress"));
        s->reset(QStringLiteral("JoinWorldOnLaunch"));
        return;
    }
    // Without quick play the server is the only choice, whatever the state of the buttons.
    if (m_ui->serverJoinAddressButton->isChecked() || !m_quickPlaySingleplayer) {
        s->set(QStringLiteral("JoinServerOnLaunchAddress"), m_ui->serverJoinAddress->text());
        s->reset(QStringLiteral("JoinWorldOnLaunch"));
    } else {
        s->set(QStringLiteral("JoinWorldOnLaunch"), m_ui->worldsCb->currentText());
        // The reset is needed because loadAutoJoin() prefers a non-empty address: one left behind
        // would hide the world just chosen.
        s->reset(QStringLiteral("JoinServerOnLaunchAddress"));
    }
}

void MinecraftSettingsWidget::saveAccount(SettingsObject* s)
{
    const bool on = m_ui->instanceAccountGroupBox->isChecked();
    s->set(QStringLiteral("UseAccountForInstance"), on);
    if (!on) {
        s->reset(QStringLiteral("InstanceAccountId"));
        return;
    }
    // Accounts removed since the menu was filled leave the stored choice as it is.
    const AccountList* accounts = launcherApplication()->accounts();
    // updateAccountsMenu() adds one item per account in list order, so the row serves as the index
    // into the account list. It is -1 when the menu is empty; the switch above is then stored, but
    // no account id is.
    const int index = m_ui->instanceAccountSelector->currentIndex();
    if (index < 0 || index >= accounts->count())
        return;
    if (const MinecraftAccountPtr account = accounts->at(index))
        s->set(QStringLiteral("InstanceAccountId"), account->accountData()->profileId());
}

// Reached through saveGroup() only while the loader override is on. With no box ticked it stores
// an empty list, which is a value of its own and not the same as a reset key.
void MinecraftSettingsWidget::saveSelectedLoaders()
{
    QStringList ids;
    for (const auto& [loader, box] : m_loaders) {
        if (box->isChecked())
            ids.append(Modrinth::loaderName(loader));
    }
    m_instance->settings()->set(QStringLiteral("ModDownloadLoaders"), Json::fromStringList(ids));
}

// Rebuilds the menu from the account list and selects the account whose profile id is stored. If
// no row equals the found index, the selection stays as Qt left it while the items were added.
void MinecraftSettingsWidget::updateAccountsMenu(SettingsObject& settings) const
{
    QComboBox* menu = m_ui->instanceAccountSelector;
    menu->clear();
    const AccountList* accounts = launcherApplication()->accounts();
    const int current = accounts->findAccountByProfileId(settings.get(QStringLiteral("InstanceAccountId")).toString());
    for (int i = 0; i < accounts->count(); ++i) {
        const MinecraftAccountPtr account = accounts->at(i);
        const QPixmap face = account->getFace(64, 64);
        // An account without a face image gets a themed icon, so that its row is not left blank.
        const QIcon icon = face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
        menu->addItem(icon, account->profileName(), i);
        if (i == current)
            menu->setCurrentIndex(i);
    }
}

// Takes effect at once, without waiting for saveSettings(). Switching off also resets the stored
// path.
void MinecraftSettingsWidget::dataPacksToggled(bool on)
{
    SettingsObject* s = m_instance->settings();
    s->set(QStringLiteral("GlobalDataPacksEnabled"), on);
    if (!on)
        s->reset(QStringLiteral("GlobalDataPacksPath"));
}

void MinecraftSettingsWidget::saveDataPacksPath()
{
    // Backslashes become slashes in the field as well as in the setting, so "packs\shared" is
    // shown and stored as "packs/shared". The setText() does not emit editingFinished, so this
    // slot is not entered again.
    m_ui->dataPacksPathEdit->setText(m_ui->dataPacksPathEdit->text().replace(QLatin1Char('\\'), QLatin1Char('/')));
    m_instance->settings()->set(QStringLiteral("GlobalDataPacksPath"), m_ui->dataPacksPathEdit->text());
}

// Stores a path relative to the game root if the folder lies below the instance root. With
// instance root /i/a and game root /i/a/minecraft, /i/a/minecraft/packs becomes "packs" and
// /i/a/packs becomes "../packs", while /data/packs stays absolute. Cancelling gives an empty path
// and changes nothing.
void MinecraftSettingsWidget::selectDataPacksFolder()
{
    QString path = QFileDialog::getExistingDirectory(this, tr("Select Global Data Packs Folder"), m_instance->gameRoot());
    if (path.isEmpty())
        return;
    // Inside the instance the folder moves with it.
    if (QUrl::fromLocalFile(m_instance->instanceRoot()).isParentOf(QUrl::fromLocalFile(path)))
        path = QDir(m_instance->gameRoot()).relativeFilePath(path);
    m_ui->dataPacksPathEdit->setText(path);
    // Written directly because setText() does not trigger saveDataPacksPath().
    m_instance->settings()->set(QStringLiteral("GlobalDataPacksPath"), path);
}

void MinecraftSettingsWidget::openGlobalSettings()
{
    // The object name identifies the tab because, unlike its title, it is not translated. The Java
    // tab leads to the Java page and any other tab to the page whose id is the one
    // MinecraftPage::id() returns; the two strings must stay equal.
    const QString tab = m_ui->settingsTabs->currentWidget()->objectName();
    qDebug() << "Opening the global settings from the tab" << tab;
    launcherApplication()->ShowGlobalSettings(
        this, tab == QLatin1String("javaPage") ? QStringLiteral("java-settings") : QStringLiteral("minecraft-settings"));
}
