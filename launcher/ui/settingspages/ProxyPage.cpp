/*
 * Shows the stored proxy choice in a form and, on apply, writes the form back and hands the same
 * values to the application. The constructor builds the form, fills it from the settings and then
 * works out which boxes are usable; later clicks repeat only that last step. Edits stay in the
 * widgets until apply runs. The password takes a separate path through the application's secrets,
 * under one key shared by loading and saving.
 */
#include "ui/settingspages/ProxyPage.h"
#include "ui_ProxyPage.h"

#include "app/Application.h"
#include "app/LauncherSecrets.h"
#include "settings/SettingsObject.h"

#include <QButtonGroup>

namespace {

const QString passwordKey = QStringLiteral("ProxyPass");

}  // namespace

ProxyPage::ProxyPage(QWidget* parent) : QWidget(parent), ui(new Ui::ProxyPage)
{
    ui->setupUi(this);
    loadSettings();
    updateEnabledBoxes();
    // buttonClicked reports clicks and not setChecked, so the tick made by loadSettings does not
    // arrive here; that is why the constructor calls updateEnabledBoxes itself, after loading.
    connect(ui->proxyGroup, &QButtonGroup::buttonClicked, this, &ProxyPage::proxyGroupChanged);
}

ProxyPage::~ProxyPage()
{
    delete ui;
}

bool ProxyPage::apply()
{
    applySettings();
    return true;
}

void ProxyPage::retranslate()
{
    ui->retranslateUi(this);
}

void ProxyPage::proxyGroupChanged(QAbstractButton*)
{
    updateEnabledBoxes();
}

// The address and the credentials mean something only for a proxy of our own.
void ProxyPage::updateEnabledBoxes()
{
    const bool ownProxy = ui->proxySOCKS5Btn->isChecked() || ui->proxyHTTPBtn->isChecked();
    ui->proxyAddrBox->setEnabled(ownProxy);
    ui->proxyAuthBox->setEnabled(ownProxy);
}

void ProxyPage::loadSettings()
{
    Application* app = launcherApplication();
    SettingsObject* s = app->settings();
    const QString type = s->get(QStringLiteral("ProxyType")).toString();
    const QList<std::pair<QString, QRadioButton*>> buttons{{QStringLiteral("Default"), ui->proxyDefaultBtn},
                                                           {QStringLiteral("None"), ui->proxyNoneBtn},
                                                           {QStringLiteral("SOCKS5"), ui->proxySOCKS5Btn},
                                                           {QStringLiteral("HTTP"), ui->proxyHTTPBtn}};
    // A stored type that matches none of the four leaves the form's initial choice standing.
    for (const auto& [value, button] : buttons) {
        if (type == value)
            button->setChecked(true);
    }
    ui->proxyAddrEdit->setText(s->get(QStringLiteral("ProxyAddr")).toString());
    // The cast wraps modulo 65536 before the spin box applies its own range: a stored 65537
    // arrives as 1.
    ui->proxyPortEdit->setValue(quint16(s->get(QStringLiteral("ProxyPort")).toInt()));
    ui->proxyUserEdit->setText(s->get(QStringLiteral("ProxyUser")).toString());
    ui->proxyPassEdit->setText(app->secrets()->get(passwordKey, s));
}

void ProxyPage::applySettings()
{
    Application* app = launcherApplication();
    SettingsObject* s = app->settings();
    // Stays as it is for the None button and also when no button is ticked.
    QString type = QStringLiteral("None");
    if (ui->proxyDefaultBtn->isChecked())
        type = QStringLiteral("Default");
    else if (ui->proxySOCKS5Btn->isChecked())
        type = QStringLiteral("SOCKS5");
    else if (ui->proxyHTTPBtn->isChecked())
        type = QStringLiteral("HTTP");

    // Read even while their boxes are disabled, so applying another proxy type keeps the address
    // and credentials stored.
    const QString address = ui->proxyAddrEdit->text();
    const int port = ui->proxyPortEdit->value();
    const QString user = ui->proxyUserEdit->text();
    const QString password = ui->proxyPassEdit->text();
    s->set(QStringLiteral("ProxyType"), type);
    s->set(QStringLiteral("ProxyAddr"), address);
    s->set(QStringLiteral("ProxyPort"), port);
    s->set(QStringLiteral("ProxyUser"), user);
    app->secrets()->set(passwordKey, password, s);

    app->updateProxySettings(type, address, port, user, password);
}
