#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class InstanceTask;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// Stand-in for the new-instance dialog, replaced by the instance dialogs issue (new instance and its
// creation pages): a name, a group, and either a game version to create or an archive or link to import.
class NewInstanceDialog : public QDialog {
    Q_OBJECT

public:
    // A non-empty url opens on the import with it; otherwise the dialog asks for a game version.
    NewInstanceDialog(const QString& initialGroup,
                      const QString& url = QString(),
                      const QMap<QString, QString>& extraInfo = {},
                      QWidget* parent = nullptr);

    QString instGroup() const;
    // The folder the instance is made in: the main instance folder.
    QString instDir() const;
    // The creation task for what the user entered, with its name, group and folder; null before the
    // dialog was accepted. The caller owns it.
    std::unique_ptr<InstanceTask> extractTask();

private:
    void updateOkButton();

    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_source = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QMap<QString, QString> m_extraInfo;
};
