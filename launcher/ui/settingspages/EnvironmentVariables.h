#pragma once

#include <QMap>
#include <QVariant>
#include <QWidget>

#include <memory>

class Ui_EnvironmentVariables;

// The table of extra environment variables given to the game, with the switch that lets an instance
// override the global ones. Its owner fills it and reads it back; it keeps no settings of its own.
class EnvironmentVariables : public QWidget {
    Q_OBJECT

public:
    explicit EnvironmentVariables(QWidget* parent = nullptr);
    ~EnvironmentVariables() override;

    void initialize(bool instanceMode, bool overrideOn, const QMap<QString, QVariant>& variables);
    // Names and values trimmed; of rows named alike the lowest one shown wins. Nothing is left out.
    QMap<QString, QVariant> value() const;
    bool override() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslate();

private:
    void addRow();
    void removeSelected();

    std::unique_ptr<Ui_EnvironmentVariables> ui;
};
