#pragma once

#include "buildconfig/BuildConfig.h"
#include "ui/framework/BasePage.h"

#include <QWidget>

class JavaInstallList;
class JavaSettingsWidget;

namespace Ui {
class JavaPage;
}

// The global Java settings and, in builds with the Java downloader, the runtimes downloaded into the
// managed Java folder: listed, downloaded and removed.
class JavaPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Without javaDownloader the managed runtimes are neither listed nor shown.
    explicit JavaPage(QWidget* parent = nullptr, bool javaDownloader = BuildConfig.javaDownloaderEnabled);
    ~JavaPage() override;

    QString id() const override { return QStringLiteral("java-settings"); }
    QString displayName() const override { return tr("Java"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("java")); }
    QString helpPage() const override { return QStringLiteral("Java-settings"); }
    bool apply() override;
    void retranslate() override;

private Q_SLOTS:
    void on_downloadJavaButton_clicked();
    void on_removeJavaButton_clicked();
    void on_refreshJavaButton_clicked();

private:
    Ui::JavaPage* ui;
    JavaInstallList* m_managedList = nullptr;
    JavaSettingsWidget* m_javaSettings = nullptr;
};
