#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class SubTaskProgressBar;
}

// One step of a multi-step task: its status, details and progress.
class SubTaskProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit SubTaskProgressBar(QWidget* parent = nullptr);
    ~SubTaskProgressBar() override;

    // A new bar with that parent; the caller owns it.
    static SubTaskProgressBar* create(QWidget* parent);

    void setStatus(const QString& status);
    void setDetails(const QString& details);
    void setRange(int minimum, int maximum);
    void setValue(int value);

private:
    Ui::SubTaskProgressBar* ui;
};
