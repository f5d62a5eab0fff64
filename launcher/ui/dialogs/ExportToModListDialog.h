#pragma once

#include "resources/ExportToModList.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class Mod;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTextEdit;

// Turns a list of mods into a text listing, in a fixed format or through a line template, with a live
// preview, and saves it.
class ExportToModListDialog : public QDialog {
    Q_OBJECT

public:
    // The custom template, beyond the fixed formats.
    static constexpr int Custom = 5;

    ExportToModListDialog(QString name, QList<Mod*> mods, QWidget* parent = nullptr);
    ~ExportToModListDialog() override;

    void enableCustom(bool custom);
    QString extension() const;
    void done(int result) override;

    // The example line of each fixed format.
    static const QHash<int, QString> exampleLines;

private Q_SLOTS:
    void formatChanged(int index);
    void triggerImp();
    void trigger(int);
    void addExtra(ExportToModList::OptionalData extra);

private:
    void buildForm();
    void templateChanged();
    ExportToModList::OptionalData optionalData() const;

    QList<Mod*> m_mods;
    bool m_templateChanged = false;
    QString m_name;
    int m_format = ExportToModList::HTML;

    QComboBox* m_formatComboBox = nullptr;
    QTextEdit* m_templateText = nullptr;
    QCheckBox* m_versionCheckBox = nullptr;
    QCheckBox* m_authorsCheckBox = nullptr;
    QCheckBox* m_urlCheckBox = nullptr;
    QCheckBox* m_filenameCheckBox = nullptr;
    QPushButton* m_versionButton = nullptr;
    QPushButton* m_authorsButton = nullptr;
    QPushButton* m_urlButton = nullptr;
    QPushButton* m_filenameButton = nullptr;
    QPlainTextEdit* m_finalText = nullptr;
    QTextBrowser* m_resultText = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
