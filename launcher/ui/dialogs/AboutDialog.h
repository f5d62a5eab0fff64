#pragma once

#include <QDialog>

class Config;

namespace Ui {
class AboutDialog;
}

// The program's banner, name, version, source address, copyright and build facts, with the credits
// and the licence notices on tabs of their own.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    // Shows another build's facts.
    AboutDialog(const Config& build, QWidget* parent);
    ~AboutDialog() override;

private:
    void showBuildFacts(const Config& build);

    Ui::AboutDialog* ui;
};
