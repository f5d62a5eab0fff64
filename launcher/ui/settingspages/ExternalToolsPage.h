#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class ExternalToolsPage : public QWidget, public BasePage {
public:
    explicit ExternalToolsPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("external-tools"); }
    QString displayName() const override { return QCoreApplication::translate("ExternalToolsPage", "Tools"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("externaltools")); }
};
