#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class AccountListPage : public QWidget, public BasePage {
public:
    explicit AccountListPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("accounts"); }
    QString displayName() const override { return QCoreApplication::translate("AccountListPage", "Accounts"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("accounts")); }
};
