#pragma once

#include "accounts/AccountData.h"
#include "utils/QObjectPtr.h"

#include <QMetaType>
#include <QObject>
#include <QString>

// How a sign-in step ended (Working: it succeeded and the chain goes on), and the state of a whole
// sign-in flow.
enum class AccountTaskState { Waiting, Working, Succeeded, Disabled, Errored, Expired, Gone, Offline };
Q_DECLARE_METATYPE(AccountTaskState)

// One step of the sign-in chain: it talks to one service, writes what it obtains into the account
// record (which outlives it) and reports once through finished.
class AuthStep : public QObject {
    Q_OBJECT

public:
    using Ptr = shared_qobject_ptr<AuthStep>;

    explicit AuthStep(AccountData* data) : m_data(data) {}

    // Shown as the flow's status while the step runs.
    virtual QString describe() = 0;

public Q_SLOTS:
    // Returns at once; the step ends later.
    virtual void perform() = 0;
    // Steps that can stop a request or a timer override it.
    virtual void abort() {}

Q_SIGNALS:
    // The message is a short success text for Working, else the reason shown to the user, as plain text.
    void finished(AccountTaskState state, QString message);

protected:
    AccountData* m_data;
};
