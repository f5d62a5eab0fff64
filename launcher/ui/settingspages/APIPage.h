#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

namespace Ui {
class APIPage;
}

// The remote services: the paste service, the download servers, the user agent, and the credentials given
// to the services. The Modrinth token and the CurseForge key go to the secret store.
class APIPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit APIPage(QWidget* parent = nullptr);
    ~APIPage() override;

    QString id() const override { return QStringLiteral("apis"); }
    QString displayName() const override { return tr("Services"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("worlds")); }
    QString helpPage() const override { return QStringLiteral("APIs"); }
    bool apply() override;
    void retranslate() override;

    // A server address as it is stored: with a trailing "/" in its path, and https unless it names this machine.
    static QString normalizedServerUrl(const QString& text);

private:
    void setPlaceholders();
    void updateBaseURLPlaceholder(int index);
    void updateBaseURLNote(int index);
    void resetBaseURLNote();
    void loadSettings();
    void applySettings();

    Ui::APIPage* ui;
    // The paste type the base URL was loaded or last edited for.
    int m_originalPasteTypeIndex = 0;
};
