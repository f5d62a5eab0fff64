#include "ui/dialogs/CopyInstanceDialog.h"

#include "app/Application.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "ui/framework/GuiUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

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
    GuiUtil::layOutWithOkCancel(this, form);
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
