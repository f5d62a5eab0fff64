/*
 * Declares a plain holder of widget pointers, not a widget itself. The members are null until
 * setupUi has run; after that the widgets belong to the Qt parent passed in, so the pointers must
 * not outlive it.
 */
#pragma once

// Forward declarations suffice for pointers; code that calls into a widget has to include its
// header itself.
class MemorySpinBox;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The Java settings editor's form: the installation with its automatic options and pinned versions, the
// memory bounds with their notice, and the JVM arguments.
class Ui_JavaSettingsWidget {
public:
    QGroupBox* javaInstallationGroupBox = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* javaPathTextBox = nullptr;
    QPushButton* javaDetectBtn = nullptr;
    QPushButton* javaBrowseBtn = nullptr;
    QCheckBox* skipCompatibilityCheckBox = nullptr;
    QCheckBox* skipWizardCheckBox = nullptr;
    QCheckBox* autodetectJavaCheckBox = nullptr;
    QCheckBox* autodownloadJavaCheckBox = nullptr;
    QCheckBox* autoupdateJavaCheckBox = nullptr;
    QGroupBox* pinnedJavaGroupBox = nullptr;
    // Created empty by setupUi, for rows added later.
    QGridLayout* pinnedJavaGridLayout = nullptr;
    QPushButton* javaTestBtn = nullptr;
    QPushButton* javaDownloadBtn = nullptr;

    QGroupBox* memoryGroupBox = nullptr;
    QLabel* labelMinMem = nullptr;
    MemorySpinBox* minMemSpinBox = nullptr;
    // Shows the JVM option that the box beside it stands for.
    QLabel* labelMinMemArgument = nullptr;
    QLabel* labelMaxMem = nullptr;
    MemorySpinBox* maxMemSpinBox = nullptr;
    QLabel* labelMaxMemArgument = nullptr;
    QCheckBox* lowMemWarningCheckBox = nullptr;
    QLabel* labelMaxMemNotice = nullptr;

    QGroupBox* javaArgumentsGroupBox = nullptr;
    QPlainTextEdit* jvmArgsTextBox = nullptr;

    // Call once, before touching a member or calling retranslateUi.
    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
};
