#pragma once

#include <QDialog>

class MinecraftInstance;
class QComboBox;
class QLineEdit;

// Stand-in for the shortcut dialog, replaced by the instance dialogs issue (shortcut dialog): a name and
// where the one shortcut goes, made through the shortcut functions.
class CreateShortcutDialog : public QDialog {
    Q_OBJECT

public:
    CreateShortcutDialog(MinecraftInstance* instance, QWidget* parent = nullptr);

    // After acceptance: makes the shortcut; the shortcut functions report the outcome.
    void createShortcut();

private:
    MinecraftInstance* m_instance;
    QLineEdit* m_name = nullptr;
    QComboBox* m_target = nullptr;
};
