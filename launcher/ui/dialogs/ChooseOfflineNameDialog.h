#pragma once

#include <QDialog>
#include <QString>

class QRegularExpressionValidator;

namespace Ui {
class ChooseOfflineNameDialog;
}

// Asks for an offline player name: one of the game's valid user names, or, with "Allow invalid
// usernames" checked, any text that is not empty.
class ChooseOfflineNameDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChooseOfflineNameDialog(const QString& message, QWidget* parent = nullptr);
    ~ChooseOfflineNameDialog() override;

    QString getUsername() const;
    // Pre-fills the field, valid or not.
    void setUsername(const QString& username) const;

private Q_SLOTS:
    void on_usernameTextBox_textEdited(const QString& text);
    void allowInvalidUsernamesChanged(int state);

private:
    void updateAcceptAllowed(const QString& username) const;

    Ui::ChooseOfflineNameDialog* ui;
    QRegularExpressionValidator* m_usernameValidator;
};
