/*
 * Keeps the user's choice of game version, loader and loader version, from which suggestCurrent
 * makes the dialog's task. The slots store a newly selected version and renew the suggestion.
 */
#pragma once

#include "components/ModLoaderType.h"
#include "ui/framework/BasePage.h"
#include "versionfiles/BaseVersion.h"

#include <QWidget>

class NewInstanceDialog;

namespace Ui {
class CustomPage;
}

// A plain game version from the metadata service, optionally with one mod loader at one of its versions.
class CustomPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit CustomPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~CustomPage() override;

    QString id() const override { return QStringLiteral("vanilla"); }
    QString displayName() const override { return tr("Custom"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("minecraft")); }
    QString helpPage() const override { return QStringLiteral("Vanilla-platform"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void retranslate() override;

public Q_SLOTS:
    // A null version is accepted and withdraws the suggestion while the page is open.
    void setSelectedVersion(BaseVersion::Ptr version);
    void setSelectedLoaderVersion(BaseVersion::Ptr version);

private:
    void filterChanged();
    void refresh();
    void loaderRefresh();
    void updateLoaderList();
    void suggestCurrent();
    void addLoaderButton(ModLoaderType loader);
    // Empties the loader version list, saying why.
    void showNoLoaderVersions(const QString& why);

    NewInstanceDialog* m_dialog;
    // Owned by the page and deleted in its destructor.
    Ui::CustomPage* ui;
    // Set by the first opening, which is when the game version list is attached.
    bool m_initialized = false;
    BaseVersion::Ptr m_selectedVersion;
    // A version of the loader in m_selectedLoader; null means the plain game is suggested.
    BaseVersion::Ptr m_selectedLoaderVersion;
    // The value 0 stands for no loader.
    ModLoaderType m_selectedLoader;
};
