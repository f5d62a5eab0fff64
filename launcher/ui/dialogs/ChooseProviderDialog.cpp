/*
 * Offers one radio button per provider and turns the button pressed into a Response. The
 * provider's enum value serves as the button's id in the group, which is how the checked button is
 * read back as a provider. Each of the four outcomes fills m_response before it closes the dialog,
 * so the caller finds it complete when exec() returns.
 */
#include "ui/dialogs/ChooseProviderDialog.h"

#include "platforms/ProviderCapabilities.h"
#include "ui_ChooseProviderDialog.h"

#include <QButtonGroup>
#include <QRadioButton>

ChooseProviderDialog::ChooseProviderDialog(QWidget* parent,
                                           bool singleChoice,
                                           bool allowSkipping,
                                           const QList<ModPlatform::ResourceProvider>& providers)
    : QDialog(parent), ui(new Ui::ChooseProviderDialog), m_providers(new QButtonGroup)
{
    ui->setupUi(this);
    // The description names a file from the folder: shown as it is written.
    ui->explanationLabel->setTextFormat(Qt::PlainText);
    for (const auto provider : providers)
        addProvider(provider);
    // Checks the first provider, so that there is a choice to confirm from the start.
    if (!providers.isEmpty())
        m_providers->button(int(providers.first()))->click();
    if (providers.size() < 2) {
        ui->tryOthersCheckbox->setChecked(false);
        ui->tryOthersCheckbox->hide();
        // The box held the first focus; without it, Return would skip the mod instead of confirming.
        ui->confirmOneButton->setFocus();
    }

    connect(ui->skipOneButton, &QPushButton::clicked, this, &ChooseProviderDialog::skipOne);
    connect(ui->skipAllButton, &QPushButton::clicked, this, &ChooseProviderDialog::skipAll);
    connect(ui->confirmOneButton, &QPushButton::clicked, this, &ChooseProviderDialog::confirmOne);
    connect(ui->confirmAllButton, &QPushButton::clicked, this, &ChooseProviderDialog::confirmAll);

    // The button is hidden but not deleted, because disableInput() still reaches all four. Taking
    // one out twice, as happens to skipAllButton with a single choice and no skipping, changes
    // nothing more.
    const auto takeOut = [this](QPushButton* button) {
        ui->buttonsLayout->removeWidget(button);
        button->hide();
    };
    if (singleChoice) {
        takeOut(ui->skipAllButton);
        takeOut(ui->confirmAllButton);
    }
    if (!allowSkipping) {
        takeOut(ui->skipOneButton);
        takeOut(ui->skipAllButton);
    }
}

ChooseProviderDialog::~ChooseProviderDialog()
{
    delete ui;
    // The group was made without a parent, so it is deleted by hand; the radio buttons belong to
    // the dialog.
    delete m_providers;
}

void ChooseProviderDialog::addProvider(ModPlatform::ResourceProvider provider)
{
    auto* button = new QRadioButton(ModPlatform::ProviderCapabilities::readableName(provider), this);
    m_providers->addButton(button, int(provider));
    ui->providersLayout->addWidget(button);
}

void ChooseProviderDialog::setDescription(const QString& description)
{
    ui->explanationLabel->setText(description);
}

// Needs a checked button: checkedId() gives -1 when there is none.
ModPlatform::ResourceProvider ChooseProviderDialog::getSelectedProvider() const
{
    return ModPlatform::ResourceProvider(m_providers->checkedId());
}

void ChooseProviderDialog::disableInput()
{
    for (QAbstractButton* button : m_providers->buttons())
        button->setEnabled(false);
    for (QPushButton* button : {ui->skipOneButton, ui->skipAllButton, ui->confirmAllButton, ui->confirmOneButton})
        button->setEnabled(false);
}

// Leaves the response at its defaults; with skipRest false, only this resource is skipped.
void ChooseProviderDialog::skipOne()
{
    reject();
}

void ChooseProviderDialog::skipAll()
{
    // Stored before reject(), which ends exec().
    m_response.skipRest = true;
    reject();
}

void ChooseProviderDialog::confirmOne()
{
    m_response.chosen = getSelectedProvider();
    m_response.tryOthers = ui->tryOthersCheckbox->isChecked();
    accept();
}

// Differs from confirmOne() only in confirmRest, which extends the choice to the resources that
// follow.
void ChooseProviderDialog::confirmAll()
{
    m_response.chosen = getSelectedProvider();
    m_response.confirmRest = true;
    m_response.tryOthers = ui->tryOthersCheckbox->isChecked();
    accept();
}
