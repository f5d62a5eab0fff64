#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class AppearancePage : public QWidget, public BasePage {
public:
    explicit AppearancePage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("appearance-settings"); }
    QString displayName() const override { return QCoreApplication::translate("AppearancePage", "Appearance"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("appearance")); }
};
