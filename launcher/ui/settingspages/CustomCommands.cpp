#include "ui/settingspages/CustomCommands.h"

#include "ui/settingspages/Ui_CustomCommands.h"

#include <QCheckBox>
#include <QLineEdit>

CustomCommands::CustomCommands(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_CustomCommands>())
{
    ui->setupUi(this);
    connect(ui->overrideCheckBox, &QCheckBox::toggled, ui->customCommandsWidget, &QWidget::setEnabled);
}

CustomCommands::~CustomCommands() = default;

void CustomCommands::initialize(bool instanceMode,
                                bool overrideOn,
                                const QString& preLoad,
                                const QString& preLaunch,
                                const QString& wrapper,
                                const QString& postExit)
{
    ui->overrideCheckBox->setVisible(instanceMode);
    if (instanceMode)
        ui->overrideCheckBox->setChecked(overrideOn);
    ui->preLoadCmdTextBox->setText(preLoad);
    ui->preLaunchCmdTextBox->setText(preLaunch);
    ui->wrapperCmdTextBox->setText(wrapper);
    ui->postExitCmdTextBox->setText(postExit);
}

QString CustomCommands::preLoadCommand() const
{
    return ui->preLoadCmdTextBox->text();
}

QString CustomCommands::prelaunchCommand() const
{
    return ui->preLaunchCmdTextBox->text();
}

QString CustomCommands::wrapperCommand() const
{
    return ui->wrapperCmdTextBox->text();
}

QString CustomCommands::postexitCommand() const
{
    return ui->postExitCmdTextBox->text();
}

bool CustomCommands::checked() const
{
    return ui->overrideCheckBox->isChecked();
}

void CustomCommands::retranslate()
{
    ui->retranslateUi(this);
}
