#pragma once

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QWidget;

// The environment variables editor's form: the override switch, the Add, Remove and Clear buttons and the
// table of names and values.
class Ui_EnvironmentVariables {
public:
    QCheckBox* overrideCheckBox = nullptr;
    QWidget* settingsWidget = nullptr;
    QHBoxLayout* buttons = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* clear = nullptr;
    QTreeWidget* list = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
};
