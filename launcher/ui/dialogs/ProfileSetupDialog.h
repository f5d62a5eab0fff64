#pragma once

#include "accounts/MinecraftAccount.h"
#include "net/Request.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <optional>

class QAction;

namespace Ui {
class ProfileSetupDialog;
}

// Chooses the game profile name of a Microsoft account that has none yet: the typed name's
// availability is checked with the game services a second after the last edit, and OK creates the
// profile with the name that was reported available while the field still holds it. Accepted only
// when the game services confirm the creation.
class ProfileSetupDialog : public QDialog {
    Q_OBJECT

public:
    enum NameStatus { NotSet, Pending, Available, Exists, Error };

    ProfileSetupDialog(MinecraftAccountPtr account, QWidget* parent = nullptr);
    ~ProfileSetupDialog() override;

private Q_SLOTS:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void nameEdited(const QString& name);
    void startCheck();
    void checkFinished(QByteArray* reply);
    void setupProfileFinished(QByteArray* reply);

private:
    void checkName(const QString& name);
    void setupProfile(const QString& name);
    void setNameStatus(NameStatus status, QString errorString = QString());
    // A request to the game services with the account's token.
    std::pair<Net::Request::Ptr, QByteArray*> makeRequest(const QString& path, const std::optional<QByteArray>& body) const;

    NameStatus m_nameStatus = NotSet;
    MinecraftAccountPtr m_account;
    Ui::ProfileSetupDialog* ui;
    QIcon m_goodIcon;
    QIcon m_pendingIcon;
    QIcon m_badIcon;
    QAction* m_statusAction = nullptr;
    QString m_queuedName;
    bool m_checking = false;
    bool m_creating = false;
    QString m_checkedName;
    QTimer m_checkTimer;
    Net::Request::Ptr m_checkRequest;
    Net::Request::Ptr m_createRequest;
};
