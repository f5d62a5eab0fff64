#include "ui/settingspages/JavaSettingsWidget.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/MemorySpinBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

JavaSettingsWidget::JavaSettingsWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    m_javaPathTextBox = new QLineEdit(this);
    m_javaPathTextBox->setObjectName(QStringLiteral("javaPathTextBox"));
    m_minMemSpinBox = new MemorySpinBox(this);
    m_minMemSpinBox->setObjectName(QStringLiteral("minMemSpinBox"));
    m_maxMemSpinBox = new MemorySpinBox(this);
    m_maxMemSpinBox->setObjectName(QStringLiteral("maxMemSpinBox"));
    m_jvmArgsTextBox = new QLineEdit(this);
    m_jvmArgsTextBox->setObjectName(QStringLiteral("jvmArgsTextBox"));
    layout->addRow(tr("Java path:"), m_javaPathTextBox);
    layout->addRow(tr("Minimum memory allocation:"), m_minMemSpinBox);
    layout->addRow(tr("Maximum memory allocation:"), m_maxMemSpinBox);
    layout->addRow(tr("JVM arguments:"), m_jvmArgsTextBox);
    loadSettings();
}

void JavaSettingsWidget::loadSettings()
{
    SettingsObject* settings = launcherApplication()->settings();
    m_javaPathTextBox->setText(settings->get(QStringLiteral("JavaPath")).toString());
    m_minMemSpinBox->setValue(settings->get(QStringLiteral("MinMemAlloc")).toInt());
    m_maxMemSpinBox->setValue(settings->get(QStringLiteral("MaxMemAlloc")).toInt());
    m_jvmArgsTextBox->setText(settings->get(QStringLiteral("JvmArgs")).toString());
}

void JavaSettingsWidget::saveSettings()
{
    SettingsObject* settings = launcherApplication()->settings();
    settings->set(QStringLiteral("JavaPath"), m_javaPathTextBox->text());
    // The smaller value is the minimum, whichever box holds it.
    settings->set(QStringLiteral("MinMemAlloc"), std::min(m_minMemSpinBox->value(), m_maxMemSpinBox->value()));
    settings->set(QStringLiteral("MaxMemAlloc"), std::max(m_minMemSpinBox->value(), m_maxMemSpinBox->value()));
    settings->set(QStringLiteral("JvmArgs"), m_jvmArgsTextBox->text());
}
