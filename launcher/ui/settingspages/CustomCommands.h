#pragma once

#include <QWidget>

#include <memory>

class Ui_CustomCommands;

// The four commands run around a launch, with the switch that lets an instance override the global ones.
// Its owner fills it and reads it back; it keeps no settings of its own.
class CustomCommands : public QWidget {
    Q_OBJECT

public:
    explicit CustomCommands(QWidget* parent = nullptr);
    ~CustomCommands() override;

    // In global mode the switch is hidden and left as it is (checked), so the commands stay editable.
    void initialize(bool instanceMode,
                    bool overrideOn,
                    const QString& preLoad,
                    const QString& preLaunch,
                    const QString& wrapper,
                    const QString& postExit);

    // Each command as typed, untrimmed.
    QString preLoadCommand() const;
    QString prelaunchCommand() const;
    QString wrapperCommand() const;
    QString postexitCommand() const;
    bool checked() const;

    void retranslate();

private:
    std::unique_ptr<Ui_CustomCommands> ui;
};
