#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class LauncherPage : public QWidget, public BasePage {
public:
    explicit LauncherPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("launcher-settings"); }
    QString displayName() const override { return QCoreApplication::translate("LauncherPage", "General"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("launcher")); }
};
