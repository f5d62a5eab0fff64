#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

class LanguageSelectionWidget;

// The interface language and the regional formats. The language switches at a click; "Language" is
// written on apply.
class LanguagePage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit LanguagePage(QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("language-settings"); }
    QString displayName() const override { return tr("Language"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("language")); }
    QString helpPage() const override { return QStringLiteral("Language-settings"); }
    bool apply() override;
    void retranslate() override;

private:
    void applySettings();

    LanguageSelectionWidget* m_languageWidget = nullptr;
};
