#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QDialogButtonBox;
class QLineEdit;

// Asks for the name and uid of an empty component. A uid left empty is proposed from the name; OK is offered
// for a name and a uid that no component of the instance has and that can name its file safely.
class NewComponentDialog : public QDialog {
    Q_OBJECT

public:
    NewComponentDialog(const QString& name, const QString& uid, QWidget* parent = nullptr);

    // The uids taken already; checked at the next edit.
    void setBlacklist(QList<QString> uids);
    QString name() const;
    // The typed uid, else the proposal; empty when there is neither.
    QString uid() const;

private Q_SLOTS:
    void updateDialogState();

private:
    QLineEdit* m_nameTextBox;
    QLineEdit* m_uidTextBox;
    QDialogButtonBox* m_buttonBox;
    QString m_initialUidPlaceholder;
    QList<QString> m_blacklist;
};
