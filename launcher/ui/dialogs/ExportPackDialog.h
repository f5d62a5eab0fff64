#pragma once

#include "platforms/ResourceProvider.h"
#include "ui/framework/FastFileIconProvider.h"

#include <QDialog>
#include <QString>

class FileIgnoreProxy;
class MinecraftInstance;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTreeView;
class QWidget;

// Turns an instance into a Modrinth (".mrpack") or CurseForge (".zip") modpack: its description, the
// recommended memory and the files of the game folder that go in. Every choice is kept in the instance's
// "Export*" settings and its ".packignore", whether the export runs or not.
class ExportPackDialog : public QDialog {
    Q_OBJECT

public:
    ExportPackDialog(MinecraftInstance* instance, QWidget* parent, ModPlatform::ResourceProvider provider);

    void done(int result) override;
    void validate();
    QString ignoreFileName() const;

private:
    void buildForm();
    void storeSettings();
    // Where the pack goes, with the provider's extension; empty when the user cancelled.
    QString askForOutput(const QString& packName);

    MinecraftInstance* m_instance;
    FileIgnoreProxy* m_proxy = nullptr;
    FastFileIconProvider m_icons;
    ModPlatform::ResourceProvider m_provider;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_version = nullptr;
    QLabel* m_authorLabel = nullptr;
    QLineEdit* m_author = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    QWidget* m_recommendedMemoryWidget = nullptr;
    QCheckBox* m_recommendedMemoryCheckBox = nullptr;
    QSpinBox* m_recommendedMemory = nullptr;
    QTreeView* m_files = nullptr;
    QCheckBox* m_optionalFiles = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
