#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class ProxyPage : public QWidget, public BasePage {
public:
    explicit ProxyPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("proxy-settings"); }
    QString displayName() const override { return QCoreApplication::translate("ProxyPage", "Proxy"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("proxy")); }
};
