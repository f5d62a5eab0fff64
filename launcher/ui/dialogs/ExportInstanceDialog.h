#pragma once

#include <QDialog>

class BaseInstance;

// Stand-in for the instance export dialog, replaced by the instance dialogs issue (archive export with
// the file tree): the whole instance folder goes into a zip archive that the user names.
class ExportInstanceDialog : public QDialog {
    Q_OBJECT

public:
    ExportInstanceDialog(BaseInstance* instance, QWidget* parent = nullptr);

    // Asks for the archive's path and exports into it; Accepted when the export succeeded.
    int exec() override;

private:
    BaseInstance* m_instance;
};
