#pragma once

#include "versionfiles/BaseVersion.h"

#include <QDialog>
#include <QString>

class BaseVersionList;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class VersionSelectWidget;

// Asks for one version of a list in a window-modal dialog with Refresh, OK and Cancel. Every showing loads
// the list through its load task; Refresh reloads it from its source.
class VersionSelectDialog : public QDialog {
    Q_OBJECT

public:
    // The list is not owned. A dialog that is not cancelable has its Cancel button disabled.
    VersionSelectDialog(BaseVersionList* versionList, const QString& title, QWidget* parent = nullptr, bool cancelable = true);

    int exec() override;

    // Null when nothing was selected; accepting does not check.
    BaseVersion::Ptr selectedVersion() const;
    void setCurrentVersion(const QString& version);
    void setExactFilter(int role, const QString& value);
    void setFuzzyFilter(int role, const QString& value);
    void setExactIfPresentFilter(int role, const QString& value);
    void setEmptyString(const QString& emptyString);
    void setEmptyErrorString(const QString& emptyErrorString);
    void selectRecommended();
    // Applied by exec, once the list is bound.
    void setResizeOn(int column);
    void retranslate();

private Q_SLOTS:
    void on_refreshButton_clicked();

private:
    QString m_currentVersion;
    VersionSelectWidget* m_versionWidget;
    QVBoxLayout* m_verticalLayout;
    QHBoxLayout* m_horizontalLayout;
    QPushButton* m_refreshButton;
    QDialogButtonBox* m_buttonBox;
    BaseVersionList* m_versionList;
    int m_resizeOnColumn = -1;
};
