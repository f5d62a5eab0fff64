#include "ui/settingspages/JavaWizardWidget.h"

#include "app/Application.h"
#include "app/buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "settings/SettingsObject.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

namespace {

QSpinBox* memoryBox(QWidget* parent, const QString& name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(8, 1048576);
    box->setSingleStep(128);
    box->setSuffix(QStringLiteral(" MiB"));
    return box;
}

}  // namespace

JavaWizardWidget::JavaWizardWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    m_javaPathTextBox = new QLineEdit(this);
    m_javaPathTextBox->setObjectName(QStringLiteral("javaPathTextBox"));
    m_minMemSpinBox = memoryBox(this, QStringLiteral("minMemSpinBox"));
    m_maxMemSpinBox = memoryBox(this, QStringLiteral("maxMemSpinBox"));
    m_autodetectJavaCheckBox = new QCheckBox(this);
    m_autodetectJavaCheckBox->setObjectName(QStringLiteral("autodetectJavaCheckBox"));
    layout->addRow(QStringLiteral("Java"), m_javaPathTextBox);
    layout->addRow(QStringLiteral("Min"), m_minMemSpinBox);
    layout->addRow(QStringLiteral("Max"), m_maxMemSpinBox);
    layout->addRow(m_autodetectJavaCheckBox);
    if (BuildConfig.javaDownloaderEnabled) {
        m_autodownloadCheckBox = new QCheckBox(this);
        m_autodownloadCheckBox->setObjectName(QStringLiteral("autodownloadCheckBox"));
        layout->addRow(m_autodownloadCheckBox);
    }
    retranslate();
}

void JavaWizardWidget::initialize()
{
    SettingsObject* settings = launcherApplication()->settings();
    m_minMemSpinBox->setValue(settings->get(QStringLiteral("MinMemAlloc")).toInt());
    m_maxMemSpinBox->setValue(settings->get(QStringLiteral("MaxMemAlloc")).toInt());
    m_javaPathTextBox->setText(settings->get(QStringLiteral("JavaPath")).toString());
    m_autodetectJavaCheckBox->setChecked(settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool());
    if (m_autodownloadCheckBox)
        m_autodownloadCheckBox->setChecked(settings->get(QStringLiteral("AutomaticJavaDownload")).toBool());
}

void JavaWizardWidget::refresh() {}

JavaWizardWidget::ValidationStatus JavaWizardWidget::validate()
{
    if (autoDownloadJava())
        return JavaBad;
    if (!FS::ResolveExecutable(javaPath()).isEmpty())
        return AllOK;
    const auto answer = QMessageBox::warning(this, tr("No Java version selected"),
                                             tr("You didn't select a Java version or selected something that doesn't work.\n"
                                                "Games will not be able to start.\n\nDo you want to proceed without any Java?"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? JavaBad : Bad;
}

void JavaWizardWidget::retranslate()
{
    m_autodetectJavaCheckBox->setText(tr("Autodetect Java version"));
    if (m_autodownloadCheckBox)
        m_autodownloadCheckBox->setText(tr("Auto-download Mojang Java"));
}

bool JavaWizardWidget::autoDetectJava() const
{
    return m_autodetectJavaCheckBox->isChecked();
}

bool JavaWizardWidget::autoDownloadJava() const
{
    return m_autodownloadCheckBox && m_autodownloadCheckBox->isChecked();
}

QString JavaWizardWidget::javaPath() const
{
    return m_javaPathTextBox->text();
}

int JavaWizardWidget::minHeapSize() const
{
    return std::min(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}

int JavaWizardWidget::maxHeapSize() const
{
    return std::max(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}
