#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class APIPage : public QWidget, public BasePage {
public:
    explicit APIPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("apis"); }
    QString displayName() const override { return QCoreApplication::translate("APIPage", "Services"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("worlds")); }
};
