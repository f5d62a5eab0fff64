#pragma once

#include "ui/framework/BasePageProvider.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class BasePage;
class ImportPage;
class InstanceTask;
class PageContainer;
class QCheckBox;
class QDialogButtonBox;

namespace Ui {
class NewInstanceDialog;
}

// Creates nothing itself: the name, group, icon and folder every new instance has, above one page per
// way of making one. The page shown offers a creation task (with a suggested name, version and icon);
// on OK the caller takes it out with extractTask, filled with what the user chose here.
class NewInstanceDialog : public QDialog, public BasePageProvider {
    Q_OBJECT

public:
    // A "modrinth" url with a "pack_id" opens the Modrinth page on that pack, any other opens the import page on it.
    NewInstanceDialog(const QString& group,
                      const QString& url = QString(),
                      const QMap<QString, QString>& extraInfo = {},
                      QWidget* parent = nullptr);
    ~NewInstanceDialog() override;

    QString dialogTitle() override;
    QList<BasePage*> getPages() override;

    // The name box's text, else the suggested name, trimmed.
    QString instName() const;
    QString instGroup() const;
    // The canonical path of the chosen instances folder; empty when none exists.
    QString instDir() const;
    QString iconKey() const;
    bool copyTemplateDir() const;
    // The offered task, filled with the dialog's choices; null when no page offered one. The caller owns it.
    std::unique_ptr<InstanceTask> extractTask();

    // What the pages offer; each call replaces the one before. An empty task withdraws the offer.
    void setSuggestedPack(const QString& name, std::unique_ptr<InstanceTask> task);
    void setSuggestedPack(const QString& name, const QString& version, std::unique_ptr<InstanceTask> task);
    // "default" shows the current icon again and drops a suggested icon file.
    void setSuggestedIcon(const QString& key);
    // An icon file to install on OK under that name; the icon key becomes the name up to its last dot.
    void setSuggestedIconFromFile(const QString& path, const QString& name);
    void importIconNow();

    void refreshInstDirBox();
    void updateDialogState();

public Q_SLOTS:
    void accept() override;
    void reject() override;

private Q_SLOTS:
    void on_iconButton_clicked();
    void on_instNameTextBox_textChanged(const QString& text);
    void selectedPageChanged(BasePage* previous, BasePage* selected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupGroups(const QString& group);
    void setupTemplateBox();
    void openOn(const QString& url, const QMap<QString, QString>& extraInfo);
    void restoreStoredGeometry();
    void storeGeometry();
    void showIconOfKey(const QString& key);
    void dropPendingIcon();
    // Shows the name unless the user typed one.
    void updateName();
    void updateOkButton();

    Ui::NewInstanceDialog* ui;
    PageContainer* m_container = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QCheckBox* m_templateBox = nullptr;
    ImportPage* m_importPage = nullptr;
    std::unique_ptr<InstanceTask> m_task;
    QString m_iconKey = QStringLiteral("default");
    bool m_iconFilePending = false;
    QString m_iconFilePath;
    QString m_iconFileName;
    QString m_suggestedName;
    QString m_suggestedVersion;
    bool m_nameEdited = false;
    bool m_nameSelected = false;
    QString m_searchTerm;
};
