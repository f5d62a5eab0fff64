#pragma once

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The custom commands editor's form: the override switch, the four commands with their labels, and the
// description of the variables the commands see.
class Ui_CustomCommands {
public:
    QCheckBox* overrideCheckBox = nullptr;
    QWidget* customCommandsWidget = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* labelPreLoadCmd = nullptr;
    QLineEdit* preLoadCmdTextBox = nullptr;
    QLabel* labelPreLaunchCmd = nullptr;
    QLineEdit* preLaunchCmdTextBox = nullptr;
    QLabel* labelWrapperCmd = nullptr;
    QLineEdit* wrapperCmdTextBox = nullptr;
    QLabel* labelPostExitCmd = nullptr;
    QLineEdit* postExitCmdTextBox = nullptr;
    QLabel* labelCustomCmdsDescription = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
};
