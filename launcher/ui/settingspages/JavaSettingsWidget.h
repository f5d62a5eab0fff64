#pragma once

#include <QWidget>

class QLineEdit;
class MemorySpinBox;

// Stand-in for the Java settings editor, replaced by the game and Java settings editors (#64): the global
// Java path, the memory bounds and the JVM arguments, loaded when it is built and written by saveSettings.
class JavaSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit JavaSettingsWidget(QWidget* parent = nullptr);

    void loadSettings();
    void saveSettings();

private:
    QLineEdit* m_javaPathTextBox = nullptr;
    MemorySpinBox* m_minMemSpinBox = nullptr;
    MemorySpinBox* m_maxMemSpinBox = nullptr;
    QLineEdit* m_jvmArgsTextBox = nullptr;
};
