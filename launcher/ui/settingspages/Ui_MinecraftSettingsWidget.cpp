/*
 * Builds the tabbed form for the game's settings and fills in its texts. setupUi creates the outer
 * frame and the tabs in their display order, leaving the two largest pages to setupGeneralPage and
 * setupTweaksPage, and finishes with retranslateUi. The widgets land in public members for the
 * form's user to load, save and connect; the one behaviour wired here is the mutual lock between
 * two performance boxes. Two places stay empty on purpose of the layout: the Java scroll area and
 * the grid for loaders.
 */
#include "ui/settingspages/Ui_MinecraftSettingsWidget.h"

#include "ui/settingspages/CustomCommands.h"
#include "ui/settingspages/EnvironmentVariables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by the member functions below, as the form class is used without a tr of its own. Texts
// are looked up under the context MinecraftSettingsWidget, and an unknown one comes back in
// English.
QString tr(const char* text)
{
    return QCoreApplication::translate("MinecraftSettingsWidget", text);
}

// Couples creation with parent and object name, so no widget made this way is left without an
// owner. The names passed in repeat the member names, which keeps findChild and style sheets in
// step with the code.
template <typename Widget>
Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A tab whose contents scroll; the returned widget takes the groups.
QWidget* scrollingTab(QTabWidget* tabs, QWidget*& page, const char* pageName, QScrollArea*& area, const char* areaName)
{
    // page and area are references to members, so the caller's pointers are set here; only the
    // innermost contents widget is returned, as the caller needs it just to lay out its groups.
    page = named<QWidget>(tabs, pageName);
    auto* layout = new QVBoxLayout(page);
    area = named<QScrollArea>(page, areaName);
    // Makes the contents follow the viewport's width and the layout that the caller adds after
    // this function has returned. Without it they would keep their own size and leave a wide
    // window partly empty.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    layout->addWidget(area);
    auto* contents = new QWidget(area);
    area->setWidget(contents);
    // The title stays blank here, because retranslateUi sets it by looking the page up.
    tabs->addTab(page, QString());
    return contents;
}

}  // namespace

// Puts the translated word in bold directly before the text, with no space or punctuation between:
// ": Slow" gives "Warning: Slow". The text lands inside HTML, so a literal < in it has to be
// escaped by the caller. Passing both values to one arg call fills the places in a single pass, so
// a %2 inside a translation is not taken for a place.
QString Ui_MinecraftSettingsWidget::warningText(const QString& text)
{
    return QStringLiteral("<span style=\"color:#f5c211\"><span style=\"font-weight:600\">%1</span>%2</span>").arg(tr("Warning"), text);
}

// The order of the steps is the order of the tabs: General 0, Java 1, Tweaks 2, Custom Commands 3,
// Environment Variables 4. settingsTabs has to exist before the page helpers run, since they add
// their tabs to it.
void Ui_MinecraftSettingsWidget::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("MinecraftSettingsWidget"));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    openGlobalSettingsButton = named<QCommandLinkButton>(widget, "openGlobalSettingsButton");
    layout->addWidget(openGlobalSettingsButton);
    settingsTabs = named<QTabWidget>(widget, "settingsTabs");
    layout->addWidget(settingsTabs);

    setupGeneralPage();

    javaPage = named<QWidget>(settingsTabs, "javaPage");
    auto* javaLayout = new QVBoxLayout(javaPage);
    // Built by hand and not through scrollingTab, which would put a contents widget inside. This
    // area leaves setupUi empty, ready to take a Java settings editor through setWidget.
    javaScrollArea = named<QScrollArea>(javaPage, "javaScrollArea");
    javaScrollArea->setWidgetResizable(true);
    javaScrollArea->setFrameShape(QFrame::NoFrame);
    javaLayout->addWidget(javaScrollArea);
    settingsTabs->addTab(javaPage, QString());

    setupTweaksPage();

    customCommandsPage = named<QWidget>(settingsTabs, "customCommandsPage");
    auto* commandsLayout = new QVBoxLayout(customCommandsPage);
    // Scrolls, so that its long description does not set the window's least height.
    auto* commandsArea = new QScrollArea(customCommandsPage);
    commandsArea->setWidgetResizable(true);
    commandsArea->setFrameShape(QFrame::NoFrame);
    commandsLayout->addWidget(commandsArea);
    customCommands = named<CustomCommands>(commandsArea, "customCommands");
    // The editor itself is the scrolled widget, with no contents widget in between; the area takes
    // ownership of it.
    commandsArea->setWidget(customCommands);
    settingsTabs->addTab(customCommandsPage, QString());

    environmentVariablesPage = named<QWidget>(settingsTabs, "environmentVariablesPage");
    auto* environmentLayout = new QVBoxLayout(environmentVariablesPage);
    // Ui_EnvironmentVariables leaves its outer layout the default margins, so margins here as well
    // would indent that form twice. Ui_CustomCommands sets its own to zero, which is why the page
    // above keeps them.
    environmentLayout->setContentsMargins(0, 0, 0, 0);
    // Needs no scroll area around it, as the table of variables scrolls by itself.
    environmentVariables = named<EnvironmentVariables>(environmentVariablesPage, "environmentVariables");
    environmentLayout->addWidget(environmentVariables);
    settingsTabs->addTab(environmentVariablesPage, QString());

    settingsTabs->setCurrentIndex(0);
    // At most one of the two can be ticked.
    QObject::connect(useDiscreteGpuCheck, &QCheckBox::toggled, useZink, &QWidget::setDisabled);
    // The other half of the pair: ticking either box disables the other, and unticking enables it
    // again. toggled also fires when code calls setChecked, so loaded values drive the lock just
    // as clicks do. The connections belong in setupUi, which runs once; in retranslateUi they
    // would pile up with each language change.
    QObject::connect(useZink, &QCheckBox::toggled, useDiscreteGpuCheck, &QWidget::setDisabled);
    retranslateUi(widget);
}

// Stacks the groups of the first tab from top to bottom in the order they are added. Four of them,
// for account, auto-join, loaders and latest version, are checkable and start unticked, and
// QGroupBox keeps the children of an unticked group disabled, even those added later. The group
// for global data packs starts ticked.
void Ui_MinecraftSettingsWidget::setupGeneralPage()
{
    QWidget* contents = scrollingTab(settingsTabs, generalPage, "generalPage", scrollArea, "scrollArea");
    auto* groups = new QVBoxLayout(contents);

    windowSizeGroupBox = named<QGroupBox>(contents, "windowSizeGroupBox");
    auto* window = new QVBoxLayout(windowSizeGroupBox);
    maximizedCheckBox = named<QCheckBox>(windowSizeGroupBox, "maximizedCheckBox");
    maximizedWarning = named<QLabel>(windowSizeGroupBox, "maximizedWarning");
    maximizedWarning->setWordWrap(true);
    auto* size = new QHBoxLayout;
    labelWindowWidth = named<QLabel>(windowSizeGroupBox, "labelWindowWidth");
    windowWidthSpinBox = named<QSpinBox>(windowSizeGroupBox, "windowWidthSpinBox");
    windowHeightSpinBox = named<QSpinBox>(windowSizeGroupBox, "windowHeightSpinBox");
    // The range has to be set before the values below: a new QSpinBox stops at 99, so 854 and 480
    // would both be cut to 99.
    for (QSpinBox* box : {windowWidthSpinBox, windowHeightSpinBox})
        box->setRange(1, 65536);
    windowWidthSpinBox->setValue(854);
    windowHeightSpinBox->setValue(480);
    // The one label serves both boxes; its shortcut leads to the width, and Tab goes on from
    // there.
    labelWindowWidth->setBuddy(windowWidthSpinBox);
    labelWindowTimes = new QLabel(windowSizeGroupBox);
    labelWindowPixels = new QLabel(windowSizeGroupBox);
    size->addWidget(labelWindowWidth);
    size->addWidget(windowWidthSpinBox);
    size->addWidget(labelWindowTimes);
    size->addWidget(windowHeightSpinBox);
    size->addWidget(labelWindowPixels);
    // Keeps the size controls together at the left instead of spreading them over the row.
    size->addStretch(1);
    closeAfterLaunchCheck = named<QCheckBox>(windowSizeGroupBox, "closeAfterLaunchCheck");
    quitAfterGameStopCheck = named<QCheckBox>(windowSizeGroupBox, "quitAfterGameStopCheck");
    window->addWidget(maximizedCheckBox);
    window->addWidget(maximizedWarning);
    window->addLayout(size);
    window->addWidget(closeAfterLaunchCheck);
    window->addWidget(quitAfterGameStopCheck);
    groups->addWidget(windowSizeGroupBox);

    consoleSettingsBox = named<QGroupBox>(contents, "consoleSettingsBox");
    auto* console = new QVBoxLayout(consoleSettingsBox);
    showConsoleCheck = named<QCheckBox>(consoleSettingsBox, "showConsoleCheck");
    showConsoleErrorCheck = named<QCheckBox>(consoleSettingsBox, "showConsoleErrorCheck");
    autoCloseConsoleCheck = named<QCheckBox>(consoleSettingsBox, "autoCloseConsoleCheck");
    // The order in the list is the order on screen. Its type is written out, so a widget of
    // another class can join the loop without breaking type deduction.
    for (QWidget* box : std::initializer_list<QWidget*>{showConsoleCheck, showConsoleErrorCheck, autoCloseConsoleCheck})
        console->addWidget(box);
    groups->addWidget(consoleSettingsBox);

    globalDataPacksGroupBox = named<QGroupBox>(contents, "globalDataPacksGroupBox");
    // setCheckable also ticks the group, so in the groups further down setChecked(false) has to
    // come after it; the other way round it would have no effect.
    globalDataPacksGroupBox->setCheckable(true);
    globalDataPacksGroupBox->setChecked(true);
    auto* dataPacks = new QVBoxLayout(globalDataPacksGroupBox);
    labelDataPacksDescription = new QLabel(globalDataPacksGroupBox);
    labelDataPacksDescription->setWordWrap(true);
    labelDataPacksPath = new QLabel(globalDataPacksGroupBox);
    auto* pathRow = new QHBoxLayout;
    dataPacksPathEdit = named<QLineEdit>(globalDataPacksGroupBox, "dataPacksPathEdit");
    dataPacksPathBrowse = named<QPushButton>(globalDataPacksGroupBox, "dataPacksPathBrowse");
    pathRow->addWidget(dataPacksPathEdit);
    pathRow->addWidget(dataPacksPathBrowse);
    dataPacks->addWidget(labelDataPacksDescription);
    dataPacks->addWidget(labelDataPacksPath);
    dataPacks->addLayout(pathRow);
    groups->addWidget(globalDataPacksGroupBox);

    gameTimeGroupBox = named<QGroupBox>(contents, "gameTimeGroupBox");
    auto* gameTime = new QVBoxLayout(gameTimeGroupBox);
    showGameTime = named<QCheckBox>(gameTimeGroupBox, "showGameTime");
    recordGameTime = named<QCheckBox>(gameTimeGroupBox, "recordGameTime");
    countGameTime = named<QCheckBox>(gameTimeGroupBox, "countGameTime");
    showGlobalGameTime = named<QCheckBox>(gameTimeGroupBox, "showGlobalGameTime");
    showGameTimeWithoutDays = named<QCheckBox>(gameTimeGroupBox, "showGameTimeWithoutDays");
    // Adding a box to this list is what shows it in the layout; one that is created but left out
    // would sit unplaced in the group's corner.
    for (QWidget* box :
         std::initializer_list<QWidget*>{showGameTime, recordGameTime, countGameTime, showGlobalGameTime, showGameTimeWithoutDays})
        gameTime->addWidget(box);
    groups->addWidget(gameTimeGroupBox);

    instanceAccountGroupBox = named<QGroupBox>(contents, "instanceAccountGroupBox");
    instanceAccountGroupBox->setCheckable(true);
    instanceAccountGroupBox->setChecked(false);
    auto* account = new QHBoxLayout(instanceAccountGroupBox);
    instanceAccountNameLabel = named<QLabel>(instanceAccountGroupBox, "instanceAccountNameLabel");
    instanceAccountSelector = named<QComboBox>(instanceAccountGroupBox, "instanceAccountSelector");
    account->addWidget(instanceAccountNameLabel);
    // The selector takes the spare width, so long account names have room.
    account->addWidget(instanceAccountSelector, 1);
    groups->addWidget(instanceAccountGroupBox);

    serverJoinGroupBox = named<QGroupBox>(contents, "serverJoinGroupBox");
    serverJoinGroupBox->setCheckable(true);
    serverJoinGroupBox->setChecked(false);
    auto* join = new QGridLayout(serverJoinGroupBox);
    // Radio buttons with the same parent exclude each other by default, so this one and
    // worldJoinButton need no QButtonGroup. Neither is ticked here, and the choice does not yet
    // enable or disable the fields beside them.
    serverJoinAddressButton = named<QRadioButton>(serverJoinGroupBox, "serverJoinAddressButton");
    serverJoinAddress = named<QLineEdit>(serverJoinGroupBox, "serverJoinAddress");
    serverJoinAddress->setMaximumWidth(200);
    worldJoinButton = named<QRadioButton>(serverJoinGroupBox, "worldJoinButton");
    worldsCb = named<QComboBox>(serverJoinGroupBox, "worldsCb");
    join->addWidget(serverJoinAddressButton, 0, 0);
    join->addWidget(serverJoinAddress, 0, 1);
    join->addWidget(worldJoinButton, 1, 0);
    join->addWidget(worldsCb, 1, 1);
    // Column 2 holds no widget; it soaks up the spare width, so the buttons and fields stay side
    // by side at the left.
    join->setColumnStretch(2, 1);
    groups->addWidget(serverJoinGroupBox);

    loaderGroup = named<QGroupBox>(contents, "loaderGroup");
    loaderGroup->setCheckable(true);
    loaderGroup->setChecked(false);
    // Left empty, as the check boxes for the loaders are not part of the fixed form; the member is
    // there for adding them.
    loaderGrid = new QGridLayout(loaderGroup);
    groups->addWidget(loaderGroup);

    latestMCVersionGroupBox = named<QGroupBox>(contents, "latestMCVersionGroupBox");
    latestMCVersionGroupBox->setCheckable(true);
    latestMCVersionGroupBox->setChecked(false);
    auto* latest = new QHBoxLayout(latestMCVersionGroupBox);
    releaseRadioButton = named<QRadioButton>(latestMCVersionGroupBox, "releaseRadioButton");
    anyRadioButton = named<QRadioButton>(latestMCVersionGroupBox, "anyRadioButton");
    // Lets the two modes be followed through one object and its signals. It is no widget and takes
    // no space, so the buttons still have to be added to the layout as well; its parent, the group
    // box, deletes it.
    latestVersionModeGroup = new QButtonGroup(latestMCVersionGroupBox);
    latestVersionModeGroup->setObjectName(QStringLiteral("latestVersionModeGroup"));
    latestVersionModeGroup->addButton(releaseRadioButton);
    latestVersionModeGroup->addButton(anyRadioButton);
    latest->addWidget(releaseRadioButton);
    latest->addWidget(anyRadioButton);
    latest->addStretch(1);
    groups->addWidget(latestMCVersionGroupBox);
    // Takes the height left over, so the groups stay at the top of a tall window with their
    // natural size.
    groups->addStretch(1);
}

// Fills the third tab in the same way as setupGeneralPage fills the first. None of its groups is
// checkable: the boxes inside them are switched one by one, and the groups merely sort them.
void Ui_MinecraftSettingsWidget::setupTweaksPage()
{
    QWidget* contents = scrollingTab(settingsTabs, tweaksPage, "tweaksPage", scrollArea_2, "scrollArea_2");
    auto* groups = new QVBoxLayout(contents);

    legacySettingsGroupBox = named<QGroupBox>(contents, "legacySettingsGroupBox");
    auto* legacy = new QVBoxLayout(legacySettingsGroupBox);
    onlineFixes = named<QCheckBox>(legacySettingsGroupBox, "onlineFixes");
    legacy->addWidget(onlineFixes);
    groups->addWidget(legacySettingsGroupBox);

    nativeWorkaroundsGroupBox = named<QGroupBox>(contents, "nativeWorkaroundsGroupBox");
    auto* natives = new QFormLayout(nativeWorkaroundsGroupBox);
    // Adds the controls for one native library, storing them in the members passed by reference.
    // Each call takes two form rows: the check box across both columns, then the path's label and
    // edit. With three calls, GLFW gets rows 0 and 1, OpenAL 2 and 3, SDL 4 and 5.
    const auto library = [this, natives](QCheckBox*& check, const char* checkName, QLabel*& label, const char* labelName, QLineEdit*& edit,
                                         const char* editName) {
        check = named<QCheckBox>(nativeWorkaroundsGroupBox, checkName);
        label = named<QLabel>(nativeWorkaroundsGroupBox, labelName);
        edit = named<QLineEdit>(nativeWorkaroundsGroupBox, editName);
        // Matches the check box, which starts unticked. No signal ties the two together in this
        // form, so its user has to enable the edit when the box is ticked.
        edit->setEnabled(false);
        label->setBuddy(edit);
        natives->addRow(check);
        natives->addRow(label, edit);
    };
    library(useNativeGLFWCheck, "useNativeGLFWCheck", labelGLFWPath, "labelGLFWPath", lineEditGLFWPath, "lineEditGLFWPath");
    library(useNativeOpenALCheck, "useNativeOpenALCheck", labelOpenALPath, "labelOpenALPath", lineEditOpenALPath, "lineEditOpenALPath");
    library(useNativeSDLCheck, "useNativeSDLCheck", labelSDLPath, "labelSDLPath", lineEditSDLPath, "lineEditSDLPath");
    groups->addWidget(nativeWorkaroundsGroupBox);

    perfomanceGroupBox = named<QGroupBox>(contents, "perfomanceGroupBox");
    auto* performance = new QVBoxLayout(perfomanceGroupBox);
    enableFeralGamemodeCheck = named<QCheckBox>(perfomanceGroupBox, "enableFeralGamemodeCheck");
    enableMangoHud = named<QCheckBox>(perfomanceGroupBox, "enableMangoHud");
    useDiscreteGpuCheck = named<QCheckBox>(perfomanceGroupBox, "useDiscreteGpuCheck");
    useZink = named<QCheckBox>(perfomanceGroupBox, "useZink");
    // Places the four boxes in this order. The lock between the last two is connected in setupUi,
    // after both pages are built.
    for (QWidget* box : std::initializer_list<QWidget*>{enableFeralGamemodeCheck, enableMangoHud, useDiscreteGpuCheck, useZink})
        performance->addWidget(box);
    groups->addWidget(perfomanceGroupBox);
    groups->addStretch(1);
}

// Touches titles, labels, tool tips and the placeholder, but no values or ticks, so a language
// change keeps what the user has entered. It uses the members unchecked and therefore depends on
// setupUi having created all the pages.
void Ui_MinecraftSettingsWidget::retranslateUi(QWidget*)
{
    openGlobalSettingsButton->setText(tr("Open &Global Settings"));
    openGlobalSettingsButton->setDescription(tr("The settings here are overrides for global settings."));
    // Finding the tab through its page, not by a fixed number, keeps the titles right when tabs
    // are reordered. For a page that is no longer in the tabs indexOf gives -1, and setTabText
    // then changes nothing.
    settingsTabs->setTabText(settingsTabs->indexOf(generalPage), tr("General"));
    settingsTabs->setTabText(settingsTabs->indexOf(javaPage), tr("Java"));
    settingsTabs->setTabText(settingsTabs->indexOf(tweaksPage), tr("Tweaks"));
    settingsTabs->setTabText(settingsTabs->indexOf(customCommandsPage), tr("Custom Commands"));
    settingsTabs->setTabText(settingsTabs->indexOf(environmentVariablesPage), tr("Environment Variables"));

    windowSizeGroupBox->setTitle(tr("Game &Window"));
    maximizedCheckBox->setText(tr("Start Minecraft maximized"));
    // Starts with the colon because warningText sets it straight after the word Warning; a
    // translation has to keep that punctuation.
    maximizedWarning->setText(warningText(tr(": The maximized option may not be fully supported on all Minecraft versions.")));
    maximizedWarning->setToolTip(
        tr("The base game only supports resolution. In order to simulate the maximized behavior the current "
           "implementation approximates the maximum display size."));
    labelWindowWidth->setText(tr("&Window Size:"));
    // A sign and not a word, so it is not offered for translation.
    labelWindowTimes->setText(QStringLiteral("×"));
    labelWindowPixels->setText(tr("pixels"));
    closeAfterLaunchCheck->setText(tr("When the game window opens, hide the launcher"));
    quitAfterGameStopCheck->setText(tr("When the game window closes, quit the launcher"));

    consoleSettingsBox->setTitle(tr("&Console Window"));
    showConsoleCheck->setText(tr("When the game is launched, show the console window"));
    showConsoleErrorCheck->setText(tr("When the game crashes, show the console window"));
    autoCloseConsoleCheck->setText(tr("When the game quits, hide the console window"));

    globalDataPacksGroupBox->setTitle(tr("&Global Data Packs"));
    // Two separate entries for the translators, joined by a line break. Neither contains markup,
    // so the label shows them as plain text and respects the break; an HTML tag in a translation
    // would make it rich text and turn the break into a space.
    labelDataPacksDescription->setText(tr("Allows installing data packs across all worlds if an applicable mod is installed.") +
                                       QLatin1Char('\n') +
                                       tr("It is most likely you will need to change the path - please refer to the mod's website."));
    labelDataPacksPath->setText(tr("Folder Path"));
    // A folder name, so it stays untranslated. It is shown only while the edit is empty and is no
    // value: text() still returns an empty string then.
    dataPacksPathEdit->setPlaceholderText(QStringLiteral("datapacks"));
    dataPacksPathBrowse->setText(tr("Browse"));

    gameTimeGroupBox->setTitle(tr("Game &Time"));
    showGameTime->setText(tr("Show time spent &playing instances"));
    recordGameTime->setText(tr("&Record time spent playing instances"));
    countGameTime->setText(tr("&Count time playing this instance into total time played"));
    showGlobalGameTime->setText(tr("Show the &total time played across instances"));
    showGameTimeWithoutDays->setText(tr("Always show durations in &hours"));

    instanceAccountGroupBox->setTitle(tr("Override &Default Account"));
    instanceAccountNameLabel->setText(tr("Account:"));
    serverJoinGroupBox->setTitle(tr("Enable Auto-&join"));
    serverJoinAddressButton->setText(tr("Server address:"));
    worldJoinButton->setText(tr("Singleplayer world:"));
    loaderGroup->setTitle(tr("Override Mod Download &Loaders"));
    latestMCVersionGroupBox->setTitle(tr("Always use the latest minecraft version"));
    releaseRadioButton->setText(tr("Release"));
    anyRadioButton->setText(tr("Any"));

    legacySettingsGroupBox->setTitle(tr("&Legacy Versions"));
    onlineFixes->setText(tr("Enable online fixes (experimental)"));
    onlineFixes->setToolTip(
        tr("<html><head/><body><p>Emulates usages of old online services which are no longer operating.</p>"
           "<p>Current fixes include: skin and online mode support.</p></body></html>"));
    nativeWorkaroundsGroupBox->setTitle(tr("&Native Libraries"));
    useNativeGLFWCheck->setText(tr("Use system installation of GLFW"));
    // The & works through the buddy set in the library helper and moves the focus to the path,
    // provided the edit is enabled.
    labelGLFWPath->setText(tr("&GLFW library path:"));
    useNativeOpenALCheck->setText(tr("Use system installation of OpenAL"));
    labelOpenALPath->setText(tr("&OpenAL library path:"));
    useNativeSDLCheck->setText(tr("Use system installation of SDL"));
    labelSDLPath->setText(tr("&SDL library path:"));

    perfomanceGroupBox->setTitle(tr("&Performance"));
    enableFeralGamemodeCheck->setText(tr("Enable Feral GameMode"));
    enableFeralGamemodeCheck->setToolTip(tr("Enable Feral Interactive's GameMode, to potentially improve gaming performance."));
    enableMangoHud->setText(tr("Enable MangoHud"));
    enableMangoHud->setToolTip(tr("Enable MangoHud's advanced performance overlay."));
    useDiscreteGpuCheck->setText(tr("Use discrete GPU"));
    useDiscreteGpuCheck->setToolTip(tr("Use the discrete GPU instead of the primary GPU."));
    useZink->setText(tr("Use Zink"));
    useZink->setToolTip(
        tr("Use Zink, a Mesa OpenGL driver that implements OpenGL on top of Vulkan. Performance may vary depending on the "
           "situation. Note: If no suitable Vulkan driver is found, software rendering will be used."));
}
