#include "ui/dialogs/CopyInstanceDialog.h"

#include "app/Application.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CopyInstanceDialog::CopyInstanceDialog(BaseInstance* original, QWidget* parent) : QDialog(parent), m_iconKey(original->iconKey())
{
    setObjectName(QStringLiteral("CopyInstanceDialog"));
    setWindowTitle(tr("Copy Instance"));
    InstanceList* instances = launcherApplication()->instances();
    auto* form = new QFormLayout;
    m_name = new QLineEdit(original->name(), this);
    m_name->setObjectName(QStringLiteral("instNameTextBox"));
    form->addRow(tr("&Name:"), m_name);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("groupBox"));
    m_group->setEditable(true);
    m_group->addItems(instances->getGroups());
    m_group->setCurrentText(instances->getInstanceGroup(original->id()));
    form->addRow(tr("&Group:"), m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

InstanceCopyPrefs CopyInstanceDialog::getChosenOptions() const
{
    return InstanceCopyPrefs();
}

QString CopyInstanceDialog::instName() const
{
    return m_name->text().trimmed();
}

QString CopyInstanceDialog::instGroup() const
{
    return m_group->currentText().simplified();
}

QString CopyInstanceDialog::iconKey() const
{
    return m_iconKey;
}
