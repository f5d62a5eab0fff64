#include "ui/dialogs/CreateShortcutDialog.h"

#include "instances/MinecraftInstance.h"
#include "instances/ShortcutUtils.h"
#include "ui/framework/GuiUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CreateShortcutDialog::CreateShortcutDialog(MinecraftInstance* instance, QWidget* parent) : QDialog(parent), m_instance(instance)
{
    setObjectName(QStringLiteral("CreateShortcutDialog"));
    setWindowTitle(tr("Create Instance Shortcut"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("instNameTextBox"));
    m_name->setPlaceholderText(instance->name());
    form->addRow(tr("&Name:"), m_name);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("saveTargetSelectionBox"));
    m_target->addItem(tr("Desktop"), int(ShortcutTarget::Desktop));
    m_target->addItem(tr("Applications"), int(ShortcutTarget::ApplicationsMenu));
    m_target->addItem(tr("Other..."), int(ShortcutTarget::Other));
    form->addRow(tr("&Save to:"), m_target);
    GuiUtil::layOutWithOkCancel(this, form);
}

void CreateShortcutDialog::createShortcut()
{
    ShortcutUtils::Shortcut shortcut;
    shortcut.instance = m_instance;
    shortcut.name = m_name->text().trimmed().isEmpty() ? m_instance->name() : m_name->text().trimmed();
    shortcut.targetString = tr("instance");
    shortcut.parent = this;
    switch (ShortcutTarget(m_target->currentData().toInt())) {
        case ShortcutTarget::Desktop:
            ShortcutUtils::createInstanceShortcutOnDesktop(shortcut);
            break;
        case ShortcutTarget::ApplicationsMenu:
            ShortcutUtils::createInstanceShortcutInApplications(shortcut);
            break;
        case ShortcutTarget::Other:
            ShortcutUtils::createInstanceShortcutInOther(shortcut);
            break;
    }
}
