#pragma once

#include <QDialog>
#include <QString>

class QListView;

// Stand-in for the icon picker, replaced by the instance dialogs issue (icon picker): the icons of the
// icon list as a grid to choose one from.
class IconPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit IconPickerDialog(QWidget* parent = nullptr);

    // Selects the key's icon and runs the dialog; the result of exec().
    int execWithSelection(const QString& key);

    // The chosen key, valid after acceptance.
    QString selectedIconKey;

private:
    QListView* m_iconView = nullptr;
};
