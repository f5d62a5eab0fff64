#pragma once

#include "ui/framework/FastFileIconProvider.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class BaseInstance;
class FileIgnoreProxy;
class QDialogButtonBox;
class QTreeView;

// Writes an instance folder, less what the user unchecks in its file tree, into one zip archive. The
// unchecked paths are kept in the instance's ".packignore", shared with the modpack export.
class ExportInstanceDialog : public QDialog {
    Q_OBJECT

public:
    ExportInstanceDialog(BaseInstance* instance, QWidget* parent = nullptr);

    // Saves the unchecked paths for every result; exports on acceptance and closes itself.
    void done(int result) override;
    QString ignoreFileName() const;

private Q_SLOTS:
    void rowsInserted(const QModelIndex& parent, int first, int last);

private:
    void doExport();

    QTreeView* m_treeView = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    BaseInstance* m_instance;
    FileIgnoreProxy* m_proxy = nullptr;
    FastFileIconProvider m_icons;
};

// Puts the instance's icon into its folder, so that an archive of the folder carries it: a user file is
// copied, a built-in icon needs nothing, any other is drawn into "<key>.png".
void SaveIcon(BaseInstance* instance);
