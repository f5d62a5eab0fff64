#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class JavaPage : public QWidget, public BasePage {
public:
    explicit JavaPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("java-settings"); }
    QString displayName() const override { return QCoreApplication::translate("JavaPage", "Java"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("java")); }
};
