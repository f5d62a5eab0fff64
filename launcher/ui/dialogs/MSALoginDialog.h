#pragma once

#include "accounts/MinecraftAccount.h"
#include "utils/QObjectPtr.h"

#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QUrl>

class AuthFlow;
class QLabel;
class QPainter;
class QStackedWidget;

namespace Ui {
class MSALoginDialog;
}

// Adds a Microsoft account: one blank account signed in by two flows side by side, the browser flow
// behind "Sign in with Microsoft" and the device-code flow shown as a code, a link and a QR code.
// The first flow to finish wins; the other is aborted, so that it never writes into the account.
class MSALoginDialog : public QDialog {
    Q_OBJECT

public:
    // Microsoft's device-login page: only this exact address gets the code appended.
    static inline const QString deviceLoginPage = QStringLiteral("https://www.microsoft.com/link");

    explicit MSALoginDialog(QWidget* parent = nullptr);
    ~MSALoginDialog() override;

    // The new, signed-in account; null when the dialog was not accepted.
    static MinecraftAccountPtr newAccount(QWidget* parent);

    // Creates the account and both flows, starts them from the modal loop and runs it.
    int exec() override;
    // Every ending (sign-in, Cancel, Escape, the close button) aborts the flows still running.
    void done(int result) override;

private Q_SLOTS:
    void onAuthFlowTaskFailed(QString reason);
    void onDeviceCodeTaskFailed(QString reason);
    void onDeviceFlowStatus(QString status);
    void onAuthFlowStatus(QString status);
    void authorizeWithBrowser(const QUrl& url);
    void authorizeWithBrowserWithExtra(QString verificationUri, QString code, int expiresIn);

private:
    shared_qobject_ptr<AuthFlow> makeFlow(int action);
    void showPage(QStackedWidget* area, int page);
    void showFailure(AuthFlow* flow, QStackedWidget* area, QLabel* headline, QLabel* status, const QString& reason);
    void openBrowser();

    Ui::MSALoginDialog* ui;
    MinecraftAccountPtr m_account;
    shared_qobject_ptr<AuthFlow> m_deviceFlow;
    shared_qobject_ptr<AuthFlow> m_browserFlow;
    QUrl m_browserUrl;
};

// Draws the text's QR code in the colour, centred in the size with a quiet zone around it; only the
// dark modules are painted.
void paintQR(QPainter& painter, const QSize& size, const QString& text, const QColor& color);
