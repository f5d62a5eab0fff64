#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class MinecraftPage : public QWidget, public BasePage {
public:
    explicit MinecraftPage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("minecraft-settings"); }
    QString displayName() const override { return QCoreApplication::translate("MinecraftPage", "Minecraft"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("minecraft")); }
};
