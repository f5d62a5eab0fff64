#pragma once

#include <QDialog>
#include <QString>

class PackProfile;
class QComboBox;
class VersionSelectWidget;

// Stand-in for the loader install dialog, replaced by the instance dialogs' issue: the mod loader and one of
// its versions for the instance's game version; OK sets it in the component list and resolves the list.
class InstallLoaderDialog : public QDialog {
    Q_OBJECT

public:
    // The uid pre-selects a loader (empty: the first). The profile is not owned.
    InstallLoaderDialog(PackProfile* profile, const QString& uid, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void showLoader(int index);

    PackProfile* m_profile;
    QComboBox* m_loaders;
    VersionSelectWidget* m_versions;
};
