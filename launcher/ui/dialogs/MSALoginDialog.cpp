/*
 * Signs in a Microsoft account by running two AuthFlow tasks on one account record. exec() creates
 * the account and both flows and queues their start; their signals then fill two separate areas,
 * stackedWidget2 for the browser flow and stackedWidget for the device-code flow. Success of
 * either flow accepts the dialog, and done() silences and aborts what still runs. newAccount()
 * wraps the whole run and hands out the account only if the dialog was accepted.
 */
#include "ui/dialogs/MSALoginDialog.h"
#include "ui_MSALoginDialog.h"

#include "accounts/AuthFlow.h"
#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "settings/SettingsObject.h"
#include "ui/framework/WebLinks.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

#include <qrencode.h>

#include <memory>

namespace {

// Each line of the reason in red; the reason is the services' text, shown as it is.
QString formatError(const QString& reason)
{
    // The text "a", an empty line and "b" become a red a, a blank line and a red b. Escaping keeps
    // markup inside the reason from being interpreted by the rich-text label.
    QString text;
    for (const QString& part : reason.split(QLatin1Char('\n'))) {
        if (part.isEmpty())
            text += QStringLiteral("<br />");
        else
            text += QStringLiteral("<font color='red'>") + part.toHtmlEscaped() + QStringLiteral("</font><br />");
    }
    return text;
}

// The font of the console at the size the form gave the label.
QFont consoleFont(const QLabel* label)
{
    QFont font;
    font.setPixelSize(label->fontInfo().pixelSize());
    if (Application* application = launcherApplication(); application && application->settings())
        font.setFamily(application->settings()->get(QStringLiteral("ConsoleFont")).toString());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

void paintQR(QPainter& painter, const QSize& size, const QString& text, const QColor& color)
{
    // The smart pointer releases the code on every way out. Version 0 lets the library choose the
    // smallest symbol that holds the text, and the last argument keeps upper and lower case apart.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        qWarning() << "Unable to encode" << text << "as QR code";
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const int modules = code->width;
    // Both divisions are between integers, so a module is a whole number of pixels before the
    // factor shrinks it. With 150 pixels and 25 modules that is 6, then 4.8; the code is 120
    // pixels wide and starts at 15, which leaves the border.
    const double moduleSize = std::min(size.width() / modules, size.height() / modules) * 0.8;
    const double left = (size.width() - modules * moduleSize) / 2;
    const double top = (size.height() - modules * moduleSize) / 2;
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            // Only the lowest bit of a byte says whether the module is dark; the others carry the
            // library's own marks and must be masked out.
            if (code->data[row * modules + column] & 1)
                painter.drawRect(QRectF(left + column * moduleSize, top + row * moduleSize, moduleSize, moduleSize));
        }
    }
}

MSALoginDialog::MSALoginDialog(QWidget* parent) : QDialog(parent), ui(new Ui::MSALoginDialog)
{
    ui->setupUi(this);
    ui->code->setFont(consoleFont(ui->code));
    // The code and the address come from the sign-in service.
    ui->code->setTextFormat(Qt::PlainText);
    // The status labels show the markup of formatError(), so an ordinary status text has to be
    // escaped before it is set on them.
    ui->status->setTextFormat(Qt::RichText);
    ui->status2->setTextFormat(Qt::RichText);
    WebLinks::guard(ui->qrMessage);
    connect(ui->copyCode, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(ui->code->text()); });
    connect(ui->loginButton, &QPushButton::clicked, this, &MSALoginDialog::openBrowser);
    QPushButton* cancel = ui->buttonBox->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

MSALoginDialog::~MSALoginDialog()
{
    delete ui;
}

MinecraftAccountPtr MSALoginDialog::newAccount(QWidget* parent)
{
    MSALoginDialog dialog(parent);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.m_account;
    return nullptr;
}

// Connects what both flows share and needs m_account to be set already. Failure and status are
// connected in exec(), because each flow reports them in its own area.
shared_qobject_ptr<AuthFlow> MSALoginDialog::makeFlow(int action)
{
    auto flow = makeShared<AuthFlow>(m_account->accountData(), AuthFlow::Action(action));
    connect(flow.get(), &Task::succeeded, this, &QDialog::accept);
    connect(flow.get(), &Task::aborted, this, &QDialog::reject);
    connect(flow.get(), &AuthFlow::authorizeWithBrowser, this, &MSALoginDialog::authorizeWithBrowser);
    connect(flow.get(), &AuthFlow::authorizeWithBrowserWithExtra, this, &MSALoginDialog::authorizeWithBrowserWithExtra);
    return flow;
}

int MSALoginDialog::exec()
{
    m_account = MinecraftAccount::createBlankMSA();
    m_browserFlow = makeFlow(int(AuthFlow::Action::Login));
    connect(m_browserFlow.get(), &Task::failed, this, &MSALoginDialog::onAuthFlowTaskFailed);
    connect(m_browserFlow.get(), &Task::status, this, &MSALoginDialog::onAuthFlowStatus);
    m_deviceFlow = makeFlow(int(AuthFlow::Action::DeviceCode));
    connect(m_deviceFlow.get(), &Task::failed, this, &MSALoginDialog::onDeviceCodeTaskFailed);
    connect(m_deviceFlow.get(), &Task::status, this, &MSALoginDialog::onDeviceFlowStatus);
    // A queued start runs only once the event loop of QDialog::exec() is turning. A flow that
    // finished at once would otherwise accept a dialog that is not running yet.
    QMetaObject::invokeMethod(m_browserFlow.get(), &Task::start, Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_deviceFlow.get(), &Task::start, Qt::QueuedConnection);
    return QDialog::exec();
}

void MSALoginDialog::done(int result)
{
    // Both flows write into the one account record: the one that did not win must stop now, not when
    // it is deleted, which a dialog that follows this one can put off.
    for (const auto& flow : {m_browserFlow, m_deviceFlow}) {
        if (!flow)
            continue;
        // Disconnecting has to come before aborting: aborted is connected to reject(), which would
        // enter done() again with a rejected result in the middle of a success.
        disconnect(flow.get(), nullptr, this, nullptr);
        if (flow->isRunning())
            flow->abort();
    }
    QDialog::done(result);
}

void MSALoginDialog::openBrowser()
{
    // Until the browser flow has delivered its address the button does nothing. If the desktop
    // cannot open the address later, it goes to the clipboard for the user to paste.
    if (!m_browserUrl.isValid())
        return;
    if (!DesktopServices::openUrl(m_browserUrl))
        QGuiApplication::clipboard()->setText(m_browserUrl.toString());
}

void MSALoginDialog::showPage(QStackedWidget* area, int page)
{
    area->setCurrentIndex(page);
    area->adjustSize();
    area->updateGeometry();
    adjustSize();
}

void MSALoginDialog::onAuthFlowStatus(QString status)
{
    showPage(ui->stackedWidget2, 0);
    ui->status2->setText(status.toHtmlEscaped());
}

void MSALoginDialog::onDeviceFlowStatus(QString status)
{
    showPage(ui->stackedWidget, 0);
    ui->status->setText(status.toHtmlEscaped());
}

// Cuts off the failed flow, so that no later signal overwrites the error. The dialog stays open,
// since the other flow may still succeed, and the headline shows the last status the failed flow
// had reached.
void MSALoginDialog::showFailure(AuthFlow* flow, QStackedWidget* area, QLabel* headline, QLabel* status, const QString& reason)
{
    disconnect(flow, nullptr, this, nullptr);
    showPage(area, 0);
    status->setText(formatError(reason));
    headline->setText(flow->getStatus());
}

void MSALoginDialog::onAuthFlowTaskFailed(QString reason)
{
    showFailure(m_browserFlow.get(), ui->stackedWidget2, ui->loadingLabel2, ui->status2, reason);
}

void MSALoginDialog::onDeviceCodeTaskFailed(QString reason)
{
    showFailure(m_deviceFlow.get(), ui->stackedWidget, ui->loadingLabel, ui->status, reason);
}

void MSALoginDialog::authorizeWithBrowser(const QUrl& url)
{
    showPage(ui->stackedWidget2, 1);
    ui->loginButton->setToolTip(QStringLiteral("<div style='width: 200px;'>%1</div>").arg(url.toString().toHtmlEscaped()));
    m_browserUrl = url;
}

void MSALoginDialog::authorizeWithBrowserWithExtra(QString verificationUri, QString code, int)
{
    showPage(ui->stackedWidget, 1);
    QString target = verificationUri;
    // A code "AB+1" is appended as "AB%2B1", so that special characters survive in the query. The
    // link and the QR code carry the completed address, while the visible text keeps the short
    // one.
    if (target == deviceLoginPage && !code.isEmpty())
        target += QStringLiteral("?otc=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(code)));
    // Only a web page becomes a link; anything else the service names is shown as text.
    const QString shown = verificationUri.toHtmlEscaped();
    const QString link = QUrl(target).scheme() == QLatin1String("https")
                             ? QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown)
                             : shown;
    ui->code->setText(code);

    QPixmap qr(150, 150);
    // paintQR() leaves light modules and the border untouched, so the white ground has to be there
    // first.
    qr.fill(Qt::white);
    QPainter painter(&qr);
    paintQR(painter, qr.size(), target, Qt::black);
    painter.end();
    ui->qr->setPixmap(qr);
    ui->qrMessage->setText(tr("Open %1 or scan the QR and enter the above code if needed.").arg(link));
}
