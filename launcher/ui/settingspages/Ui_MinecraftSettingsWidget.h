/*
 * Holds the game settings form as plain public pointers, so other code reaches a control directly
 * through its field. Every pointer starts out null and gets its value elsewhere, which makes
 * setupUi the call that has to come before any field is used or retranslateUi is called. The class
 * declares no destructor and keeps raw pointers, so destroying it deletes no widget.
 */
#pragma once

// Forward declarations are enough here because the header only names these types in pointers,
// references and one return type. A source file that uses a field or calls warningText has to
// include the full definition of the type itself.
class CustomCommands;
class EnvironmentVariables;
class QButtonGroup;
class QString;
class QCheckBox;
class QComboBox;
class QCommandLinkButton;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QWidget;

// The game settings editor's form: the button to the global settings above five tabs (General, Java,
// Tweaks, Custom Commands, Environment Variables) with their groups.
class Ui_MinecraftSettingsWidget {
public:
    QCommandLinkButton* openGlobalSettingsButton = nullptr;
    QTabWidget* settingsTabs = nullptr;

    QWidget* generalPage = nullptr;
    QScrollArea* scrollArea = nullptr;
    QGroupBox* windowSizeGroupBox = nullptr;
    QCheckBox* maximizedCheckBox = nullptr;
    QLabel* maximizedWarning = nullptr;
    QLabel* labelWindowWidth = nullptr;
    QSpinBox* windowWidthSpinBox = nullptr;
    QLabel* labelWindowTimes = nullptr;
    QSpinBox* windowHeightSpinBox = nullptr;
    QLabel* labelWindowPixels = nullptr;
    QCheckBox* closeAfterLaunchCheck = nullptr;
    QCheckBox* quitAfterGameStopCheck = nullptr;
    QGroupBox* consoleSettingsBox = nullptr;
    QCheckBox* showConsoleCheck = nullptr;
    QCheckBox* showConsoleErrorCheck = nullptr;
    QCheckBox* autoCloseConsoleCheck = nullptr;
    QGroupBox* globalDataPacksGroupBox = nullptr;
    QLabel* labelDataPacksDescription = nullptr;
    QLabel* labelDataPacksPath = nullptr;
    QLineEdit* dataPacksPathEdit = nullptr;
    QPushButton* dataPacksPathBrowse = nullptr;
    QGroupBox* gameTimeGroupBox = nullptr;
    QCheckBox* showGameTime = nullptr;
    QCheckBox* recordGameTime = nullptr;
    QCheckBox* countGameTime = nullptr;
    QCheckBox* showGlobalGameTime = nullptr;
    QCheckBox* showGameTimeWithoutDays = nullptr;
    QGroupBox* instanceAccountGroupBox = nullptr;
    QLabel* instanceAccountNameLabel = nullptr;
    QComboBox* instanceAccountSelector = nullptr;
    QGroupBox* serverJoinGroupBox = nullptr;
    QRadioButton* serverJoinAddressButton = nullptr;
    QLineEdit* serverJoinAddress = nullptr;
    QRadioButton* worldJoinButton = nullptr;
    QComboBox* worldsCb = nullptr;
    QGroupBox* loaderGroup = nullptr;
    QGridLayout* loaderGrid = nullptr;
    QGroupBox* latestMCVersionGroupBox = nullptr;
    QRadioButton* releaseRadioButton = nullptr;
    QRadioButton* anyRadioButton = nullptr;
    // A button group is a plain QObject and not a widget: it takes no place in a layout and shows
    // nothing.
    QButtonGroup* latestVersionModeGroup = nullptr;

    // Unlike the General and Tweaks pages, this one has fields for its page and scroll area only,
    // so the form gives no direct access to controls inside them.
    QWidget* javaPage = nullptr;
    QScrollArea* javaScrollArea = nullptr;

    QWidget* tweaksPage = nullptr;
    QScrollArea* scrollArea_2 = nullptr;
    QGroupBox* legacySettingsGroupBox = nullptr;
    QCheckBox* onlineFixes = nullptr;
    QGroupBox* nativeWorkaroundsGroupBox = nullptr;
    QCheckBox* useNativeGLFWCheck = nullptr;
    QLabel* labelGLFWPath = nullptr;
    QLineEdit* lineEditGLFWPath = nullptr;
    QCheckBox* useNativeOpenALCheck = nullptr;
    QLabel* labelOpenALPath = nullptr;
    QLineEdit* lineEditOpenALPath = nullptr;
    QCheckBox* useNativeSDLCheck = nullptr;
    QLabel* labelSDLPath = nullptr;
    QLineEdit* lineEditSDLPath = nullptr;
    QGroupBox* perfomanceGroupBox = nullptr;
    QCheckBox* enableFeralGamemodeCheck = nullptr;
    QCheckBox* enableMangoHud = nullptr;
    QCheckBox* useDiscreteGpuCheck = nullptr;
    QCheckBox* useZink = nullptr;

    QWidget* customCommandsPage = nullptr;
    CustomCommands* customCommands = nullptr;
    QWidget* environmentVariablesPage = nullptr;
    EnvironmentVariables* environmentVariables = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
    // "Warning" in bold, then the text, both in the warning colour.
    static QString warningText(const QString& text);

private:
    // Neither helper is given the widget, so they reach the form only through the fields; a field
    // they read must be set before they are called.
    void setupGeneralPage();
    void setupTweaksPage();
};
