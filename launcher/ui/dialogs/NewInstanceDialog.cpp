#include "ui/dialogs/NewInstanceDialog.h"

#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/VanillaCreationTask.h"
#include "meta/Version.h"
#include "modpacks/InstanceImportTask.h"
#include "settings/SettingsObject.h"
#include "ui/framework/GuiUtil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

NewInstanceDialog::NewInstanceDialog(const QString& initialGroup,
                                     const QString& url,
                                     const QMap<QString, QString>& extraInfo,
                                     QWidget* parent)
    : QDialog(parent), m_extraInfo(extraInfo)
{
    setObjectName(QStringLiteral("NewInstanceDialog"));
    setWindowTitle(tr("New Instance"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("instNameTextBox"));
    form->addRow(tr("&Name:"), m_name);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("groupBox"));
    m_group->setEditable(true);
    m_group->addItems(launcherApplication()->instances()->getGroups());
    m_group->setCurrentText(initialGroup);
    form->addRow(tr("&Group:"), m_group);
    if (url.isEmpty()) {
        m_version = new QLineEdit(this);
        m_version->setObjectName(QStringLiteral("versionTextBox"));
        m_version->setPlaceholderText(tr("Game version, for example 1.21.1"));
        connect(m_version, &QLineEdit::textChanged, this, &NewInstanceDialog::updateOkButton);
        form->addRow(tr("&Version:"), m_version);
    } else {
        m_source = new QLineEdit(url, this);
        m_source->setObjectName(QStringLiteral("importTextBox"));
        connect(m_source, &QLineEdit::textChanged, this, &NewInstanceDialog::updateOkButton);
        form->addRow(tr("&Import from:"), m_source);
        // An import has no name of its own to fall back on: it is suggested after the file, and needed.
        m_name->setText(QFileInfo(QUrl::fromUserInput(url).path()).completeBaseName());
        connect(m_name, &QLineEdit::textChanged, this, &NewInstanceDialog::updateOkButton);
    }
    m_buttons = GuiUtil::layOutWithOkCancel(this, form);
    updateOkButton();
}

void NewInstanceDialog::updateOkButton()
{
    const QLineEdit* needed = m_version ? m_version : m_source;
    // An empty name is refused, as the rename refuses one of only spaces.
    const bool named = m_version || !m_name->text().trimmed().isEmpty();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(named && !needed->text().trimmed().isEmpty());
}

QString NewInstanceDialog::instGroup() const
{
    return m_group->currentText().simplified();
}

QString NewInstanceDialog::instDir() const
{
    // The instance list knows its folders by their canonical paths.
    return QDir(launcherApplication()->settings()->get(QStringLiteral("InstanceDir")).toString()).canonicalPath();
}

std::unique_ptr<InstanceTask> NewInstanceDialog::extractTask()
{
    if (result() != QDialog::Accepted)
        return nullptr;
    std::unique_ptr<InstanceTask> task;
    if (m_version) {
        const QString version = m_version->text().trimmed();
        task = std::make_unique<VanillaCreationTask>(std::make_shared<Meta::Version>(QStringLiteral("net.minecraft"), version));
        // Without a name of its own the instance is named after its version.
        task->setOriginalName(version, QString());
    } else {
        const QUrl source = Application::normalizeImportUrl(m_source->text().trimmed());
        task = std::make_unique<InstanceImportTask>(source, false, parentWidget(), m_extraInfo);
    }
    task->setName(m_name->text().trimmed());
    task->setGroup(instGroup());
    task->setIconKey(QStringLiteral("default"));
    task->setTargetRoot(instDir());
    return task;
}
