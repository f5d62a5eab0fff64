#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

class QAbstractButton;

namespace Ui {
class ProxyPage;
}

// How the program's own requests reach the internet: the system's proxy settings, none, or a SOCKS 5 or
// HTTP proxy. Applying puts the choice in force at once; the password goes to the secret store.
class ProxyPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit ProxyPage(QWidget* parent = nullptr);
    ~ProxyPage() override;

    QString id() const override { return QStringLiteral("proxy-settings"); }
    QString displayName() const override { return tr("Proxy"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("proxy")); }
    QString helpPage() const override { return QStringLiteral("Proxy-settings"); }
    bool apply() override;
    void retranslate() override;

private Q_SLOTS:
    void proxyGroupChanged(QAbstractButton* button);

private:
    void updateEnabledBoxes();
    void loadSettings();
    void applySettings();

    Ui::ProxyPage* ui;
};
