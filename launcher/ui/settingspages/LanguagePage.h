#pragma once

#include "ui/framework/BasePage.h"

#include <QCoreApplication>
#include <QWidget>

// Stand-in for the global settings page; its editor comes with the settings pages.
class LanguagePage : public QWidget, public BasePage {
public:
    explicit LanguagePage(QWidget* parent = nullptr) : QWidget(parent) {}

    QString id() const override { return QStringLiteral("language-settings"); }
    QString displayName() const override { return QCoreApplication::translate("LanguagePage", "Language"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("language")); }
};
