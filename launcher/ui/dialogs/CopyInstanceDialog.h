/*
 * Keeps the answers of the form apart from most of its widgets: the options and the icon key are
 * members, while name and group are read from their fields on request. The on_ slots are bound by
 * name at run time, so each has to match the object name of a widget and one of its signals. The
 * private update methods then bring dependent boxes back in line with the flags.
 */
#pragma once

#include "instances/InstanceCopyPrefs.h"

#include <QDialog>
#include <QString>

class BaseInstance;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QToolButton;

// Names the copy of an instance, its group and icon, and what it takes along: copied, linked or cloned,
// as the file system of the source allows. The copying itself is the caller's copy task.
class CopyInstanceDialog : public QDialog {
    Q_OBJECT

public:
    CopyInstanceDialog(BaseInstance* original, QWidget* parent = nullptr);

    // The getters stay usable after the dialog has closed, for as long as the object lives.
    InstanceCopyPrefs getChosenOptions() const;
    QString instName() const;
    QString instGroup() const;
    QString iconKey() const;

private Q_SLOTS:
    void help();
    void on_iconButton_clicked();
    void on_instNameTextBox_textChanged(const QString& text);
    void on_selectAllCheckbox_stateChanged(int state);
    void on_copySavesCheckbox_stateChanged(int state);
    void on_keepPlaytimeCheckbox_stateChanged(int state);
    void on_copyGameOptionsCheckbox_stateChanged(int state);
    void on_copyResPacksCheckbox_stateChanged(int state);
    void on_copyShaderPacksCheckbox_stateChanged(int state);
    void on_copyServersCheckbox_stateChanged(int state);
    void on_copyModsCheckbox_stateChanged(int state);
    void on_copyScreenshotsCheckbox_stateChanged(int state);
    void on_symbolicLinksCheckbox_stateChanged(int state);
    void on_hardLinksCheckbox_stateChanged(int state);
    void on_recursiveLinkCheckbox_stateChanged(int state);
    void on_dontLinkSavesCheckbox_stateChanged(int state);
    void on_useCloneCheckbox_stateChanged(int state);

private:
    void buildForm();
    // The box belongs to its Qt parent, so the returned pointer must not be deleted.
    QCheckBox* addCheckBox(const char* objectName, const QString& text, const QString& toolTip = {});
    void updateDialogState();
    void checkAllCheckboxes(const bool& checked);
    void updateSelectAllCheckbox();
    void updateUseCloneCheckbox();
    void updateLinkOptions();
    // A content box changed: its flag follows, and "Select all" shows whether all are on.
    void contentChanged(bool& flag, int state);

    BaseInstance* m_original;
    // Starts as the original's key and changes only when the icon picker is accepted.
    QString m_selectedIconKey;
    // Its initial values are the defaults the form opens with.
    InstanceCopyPrefs m_selectedOptions;
    // Both support flags are set once, in the constructor, and hold for the life of the dialog.
    bool m_cloneSupported = false;
    bool m_linkSupported = false;

    // The widget pointers are null until buildForm runs. The widgets are then freed with the
    // dialog through Qt's object tree.
    QToolButton* m_iconButton = nullptr;
    QLineEdit* m_instNameTextBox = nullptr;
    QComboBox* m_groupBox = nullptr;
    QCheckBox* m_keepPlaytime = nullptr;
    QCheckBox* m_copyScreenshots = nullptr;
    QCheckBox* m_copySaves = nullptr;
    QCheckBox* m_copyShaderPacks = nullptr;
    QCheckBox* m_copyGameOptions = nullptr;
    QCheckBox* m_copyServers = nullptr;
    QCheckBox* m_copyResPacks = nullptr;
    QCheckBox* m_copyMods = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QCheckBox* m_symbolicLinks = nullptr;
    QCheckBox* m_recursiveLink = nullptr;
    QCheckBox* m_hardLinks = nullptr;
    QCheckBox* m_dontLinkSaves = nullptr;
    QCheckBox* m_useClone = nullptr;
    QLabel* m_cloneSupportedLabel = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
