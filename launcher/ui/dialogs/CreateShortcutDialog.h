#pragma once

#include <QDialog>
#include <QString>

class MinecraftInstance;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// A shortcut that starts the launcher on one instance, optionally with another account and joining a
// world or a server: where it goes, its name and its icon.
class CreateShortcutDialog : public QDialog {
    Q_OBJECT

public:
    CreateShortcutDialog(MinecraftInstance* instance, QWidget* parent = nullptr);

    // After acceptance: makes the shortcut; the shortcut functions report the outcome.
    void createShortcut();

private Q_SLOTS:
    void on_iconButton_clicked();
    void on_overrideAccountCheckbox_stateChanged(int state);
    void on_targetCheckbox_stateChanged(int state);
    void on_worldTarget_toggled(bool checked);
    void on_serverTarget_toggled(bool checked);
    void on_worldSelectionBox_currentIndexChanged(int index);
    void on_serverAddressBox_textChanged(const QString& text);

private:
    void buildForm();
    void fillSaveTargets();
    void fillWorlds();
    void fillAccounts();
    // The name's suggestion and the OK button.
    void stateChanged();

    MinecraftInstance* m_instance;
    QString m_selectedIconKey;
    bool m_quickJoinSupported = false;

    QToolButton* m_iconButton = nullptr;
    QComboBox* m_saveTargetSelectionBox = nullptr;
    QLineEdit* m_instNameTextBox = nullptr;
    QCheckBox* m_overrideAccountCheckbox = nullptr;
    QGroupBox* m_accountOptionsGroup = nullptr;
    QComboBox* m_accountSelectionBox = nullptr;
    QCheckBox* m_targetCheckbox = nullptr;
    QGroupBox* m_targetOptionsGroup = nullptr;
    QRadioButton* m_worldTarget = nullptr;
    QComboBox* m_worldSelectionBox = nullptr;
    QRadioButton* m_serverTarget = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLineEdit* m_serverAddressBox = nullptr;
    QButtonGroup* m_targetBtnGroup = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
