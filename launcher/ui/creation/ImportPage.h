/*
 * Declares the page that turns a typed path or link into an import task for the new-instance
 * dialog. setUrl() and setExtraInfo() may come before the page is opened: they only store their
 * values until openedImpl() evaluates them through updateState().
 */
#pragma once

#include "ui/framework/BasePage.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QWidget>

class NewInstanceDialog;

namespace Ui {
class ImportPage;
}

// A modpack or exported instance archive, as a local file, a download link or a "curseforge" link.
class ImportPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit ImportPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ImportPage() override;

    QString id() const override { return QStringLiteral("import"); }
    QString displayName() const override { return tr("Import"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("viewfolder")); }
    QString helpPage() const override { return QStringLiteral("Zip-import"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void retranslate() override;

    void setUrl(const QString& url);
    // Carried by every import made from a file or an ordinary link.
    void setExtraInfo(const QMap<QString, QString>& extraInfo);

private Q_SLOTS:
    void on_modpackBtn_clicked();
    void updateState();

private:
    // The text as a URL for the file chooser's starting point; text without scheme and host is
    // taken as a local path.
    QUrl modpackUrl() const;
    void suggestLocalFile(const QUrl& url, const QString& text);
    void suggestLink(QUrl url, const QString& text);
    // Needs both ids from the link; with one missing, the dialog keeps its suggestion.
    void resolveCurseForgeLink(const QUrl& url);
    void suggestCurseForgeFile(const QByteArray& answer, const QString& addonId, const QString& fileId);
    void suggestImport(const QString& name, const QUrl& url, const QMap<QString, QString>& extraInfo);
    void showError(const QString& text);

    Ui::ImportPage* ui;
    // Not owned; the destructor deletes only ui.
    NewInstanceDialog* m_dialog;
    QMap<QString, QString> m_extraInfo;
};
