#pragma once

#include "instances/InstanceCopyPrefs.h"

#include <QDialog>
#include <QString>

class BaseInstance;
class QComboBox;
class QLineEdit;

// Stand-in for the copy-instance dialog, replaced by the instance dialogs issue (copy dialog): the
// copy's name and group; the copy takes the source's icon and everything the default options take.
class CopyInstanceDialog : public QDialog {
    Q_OBJECT

public:
    CopyInstanceDialog(BaseInstance* original, QWidget* parent = nullptr);

    InstanceCopyPrefs getChosenOptions() const;
    QString instName() const;
    QString instGroup() const;
    QString iconKey() const;

private:
    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QString m_iconKey;
};
