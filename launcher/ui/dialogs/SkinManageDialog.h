#pragma once

#include "accounts/MinecraftAccount.h"
#include "accounts/SkinList.h"
#include "accounts/SkinProvider.h"
#include "net/NetJob.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QItemSelection>
#include <QPixmap>
#include <QString>

class QLabel;
class QTemporaryFile;
class SkinOpenGLWindow;

namespace Ui {
class SkinManageDialog;
}

// The local skin library of one account and what the account wears: the skins as icons with a 3-D
// (or flat) preview of the selected one, its arm model and cape; imports from a file, an address or
// another player's name; rename, delete, reset; OK uploads the selected skin with its model and cape.
class SkinManageDialog : public QDialog, public SkinProvider {
    Q_OBJECT

public:
    SkinManageDialog(QWidget* parent, MinecraftAccountPtr account);
    ~SkinManageDialog() override;

    // The selected skin when it is a valid one.
    SkinModel* getSelectedSkin() override;
    QHash<QString, QImage> capes() override { return m_capes; }

public Q_SLOTS:
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void activated(QModelIndex index);
    void on_openDirBtn_clicked();
    void on_fileBtn_clicked();
    void on_urlBtn_clicked();
    void on_userBtn_clicked();
    // Uploads the selected skin, changes the cape when it differs, and signs the account in again.
    void accept() override;
    void on_capeCombo_currentIndexChanged(int index);
    void on_steveBtn_toggled(bool checked);
    void on_resetBtn_clicked();
    void show_context_menu(QPoint position);
    bool eventFilter(QObject* object, QEvent* event) override;
    void on_action_Rename_Skin_triggered(bool checked);
    void on_action_Delete_Skin_triggered(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupCapes();
    void refreshPreview(SkinModel* skin);
    void showCapePicture();
    void elytraToggled();
    // A new empty file in the skins folder that no skin list lists, for a download to land in.
    std::unique_ptr<QTemporaryFile> newDownloadFile() const;
    // Runs the job, whose last request downloads into the file; a valid skin then moves to a free
    // name in the skins folder made of fileName. The skin's path, or empty without a valid skin.
    QString runDownload(const NetJob::Ptr& job, QTemporaryFile& download, const QString& fileName);
    // A job that runs in a progress dialog over this one; false when it failed.
    bool run(const NetJob::Ptr& job);
    void showMessage(const QString& title, const QString& text, bool critical, bool wait);

    MinecraftAccountPtr m_account;
    QString m_folder;
    Ui::SkinManageDialog* ui;
    SkinList m_list;
    QString m_selectedSkinKey;
    QHash<QString, QImage> m_capes;
    QHash<QString, int> m_capesIdx;
    // Owned by its window container.
    SkinOpenGLWindow* m_skinPreview = nullptr;
    QLabel* m_flatPreview = nullptr;
};

// The picture of a cape texture: the cape itself, or both elytra wings side by side.
QPixmap previewCape(const QImage& cape, bool elytra);
