/*
 * Drives two kinds of request from one text field. An edit that gives a permitted name queues it
 * and restarts a timer; startCheck() then asks whether the name is free, and checkFinished() turns
 * the answer into the name status that enables or disables OK. OK leads to setupProfile(), whose
 * reply becomes the account's profile before the dialog is accepted. One check and one creation at
 * most run at a time, guarded by m_checking and m_creating; m_queuedName waits for a check,
 * m_checkedName is the one last sent.
 */
#include "ui/dialogs/ProfileSetupDialog.h"
#include "ui_ProfileSetupDialog.h"

#include "accounts/AuthServices.h"
#include "accounts/Parsers.h"
#include "app/Application.h"
#include "net/RawHeaderProxy.h"
#include "utils/Json.h"

#include <QAction>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// What the game services say about a failed creation.
struct MojangError {
    QString rawBody;
    QJsonParseError parseError{-1, QJsonParseError::NoError};
    // True only when the reply was JSON and the three fields below were all read; otherwise the
    // message shows rawBody instead.
    bool allFieldsRead = false;
    QString path;
    QString error;
    QString errorMessage;
};

MojangError readError(const QByteArray& reply)
{
    MojangError error;
    error.rawBody = QString::fromUtf8(reply);
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error.parseError);
    if (error.parseError.error != QJsonParseError::NoError)
        return error;
    const QJsonObject object = document.object();
    error.allFieldsRead = true;
    for (auto [key, field] : {std::pair{"path", &error.path}, {"error", &error.error}, {"errorMessage", &error.errorMessage}})
        error.allFieldsRead &= Parsers::getString(object.value(QLatin1String(key)), *field);
    return error;
}

const QRegularExpression& permittedNames()
{
    // Static, so it is built once. The validator matches it against the whole text: "ab" counts as
    // incomplete, and a seventeenth character is refused.
    static const QRegularExpression expression(QStringLiteral("[a-zA-Z0-9_]{3,16}"));
    return expression;
}

}  // namespace

ProfileSetupDialog::ProfileSetupDialog(MinecraftAccountPtr account, QWidget* parent)
    : QDialog(parent), m_account(std::move(account)), ui(new Ui::ProfileSetupDialog)
{
    ui->setupUi(this);
    ui->errorLabel->setVisible(false);
    // The server's own words: shown as they are, never as links.
    ui->errorLabel->setTextFormat(Qt::PlainText);
    ui->errorLabel->setOpenExternalLinks(false);

    m_goodIcon = QIcon::fromTheme(QStringLiteral("status-good"));
    m_pendingIcon = QIcon::fromTheme(QStringLiteral("status-yellow"));
    m_badIcon = QIcon::fromTheme(QStringLiteral("status-bad"));

    ui->nameEdit->setValidator(new QRegularExpressionValidator(permittedNames(), this));
    ui->nameEdit->setClearButtonEnabled(true);
    m_statusAction = ui->nameEdit->addAction(m_pendingIcon, QLineEdit::LeadingPosition);
    connect(ui->nameEdit, &QLineEdit::textEdited, this, &ProfileSetupDialog::nameEdited);
    // The selectable description comes first in the tab order; typing belongs in the name field.
    ui->nameEdit->setFocus();

    m_checkTimer.setSingleShot(true);
    connect(&m_checkTimer, &QTimer::timeout, this, &ProfileSetupDialog::startCheck);

    // Uses m_statusAction, so it has to follow addAction(); it also keeps OK disabled until a name
    // is found available.
    setNameStatus(NotSet);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

ProfileSetupDialog::~ProfileSetupDialog()
{
    m_checkTimer.stop();
    delete ui;
}

// Connected by setupUi() through its name, so renaming the slot would cut it off from the button
// box.
void ProfileSetupDialog::on_buttonBox_accepted()
{
    // Only the name reported available, and only while the field still holds it.
    if (m_nameStatus == Available && ui->nameEdit->text() == m_checkedName)
        setupProfile(m_checkedName);
}

void ProfileSetupDialog::on_buttonBox_rejected()
{
    reject();
}

// The one place that sets m_nameStatus, so that icon, OK button and message change with it. An
// empty errorString hides the label, which clears the message of the state before.
void ProfileSetupDialog::setNameStatus(NameStatus status, QString errorString)
{
    m_nameStatus = status;
    switch (status) {
        case NotSet:
        case Pending:
            m_statusAction->setIcon(m_pendingIcon);
            ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
            break;
        case Available:
            m_statusAction->setIcon(m_goodIcon);
            ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
            break;
        case Exists:
        case Error:
            m_statusAction->setIcon(m_badIcon);
            ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
            break;
    }
    ui->errorLabel->setText(errorString);
    ui->errorLabel->setVisible(!errorString.isEmpty());
}

void ProfileSetupDialog::nameEdited(const QString& name)
{
    // The validator already refuses foreign characters and names that are too long, so a text that
    // fails here is too short, as the message says.
    if (!ui->nameEdit->hasAcceptableInput()) {
        // A name that may not be chosen is not checked either.
        m_checkTimer.stop();
        m_queuedName.clear();
        setNameStatus(NotSet, tr("Name is too short - must be between 3 and 16 characters long."));
        return;
    }
    m_queuedName = name;
    setNameStatus(Pending);
    // Starting a running timer restarts it: with edits at 0, 400 and 900 ms, the check begins at
    // 1900 ms, with the last name.
    m_checkTimer.start(1000);
}

void ProfileSetupDialog::startCheck()
{
    // While a check runs, the name stays queued and checkFinished() picks it up.
    if (m_checking || m_queuedName.isEmpty())
        return;
    checkName(m_queuedName);
}

std::pair<Net::Request::Ptr, QByteArray*> ProfileSetupDialog::makeRequest(const QString& path, const std::optional<QByteArray>& body) const
{
    const QUrl url = AuthServices::url(AuthServices::Service::MinecraftServices, path);
    auto made = body ? Net::Request::makeByteArray(url, *body) : Net::Request::makeByteArray(url);
    made.first->addHeaderProxy(new Net::RawHeaderProxy({
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Authorization", QStringLiteral("Bearer %1").arg(m_account->accountData()->accessToken()).toUtf8()},
    }));
    if (Application* application = launcherApplication())
        made.first->setNetwork(application->network());
    return made;
}

void ProfileSetupDialog::checkName(const QString& name)
{
    if (m_checking)
        return;
    // Kept for checkFinished(), which compares it with the field to see whether the answer still
    // matters.
    m_checkedName = name;
    m_checking = true;
    // Cuts the previous request's signals before the pointer to it is replaced.
    if (m_checkRequest)
        disconnect(m_checkRequest.get(), nullptr, this, nullptr);
    auto [request, reply] = makeRequest(QStringLiteral("/minecraft/profile/name/%1/available").arg(name), std::nullopt);
    m_checkRequest = request;
    connect(request.get(), &Task::finished, this, [this, reply = reply] { checkFinished(reply); });
    request->start();
}

void ProfileSetupDialog::checkFinished(QByteArray* reply)
{
    m_checking = false;
    // The field has moved on: its own state stands, and its name is checked now if it is queued.
    if (ui->nameEdit->text() != m_checkedName) {
        // If "abcd" is typed while "abc" is being checked, the timer can run out with m_checking
        // still holding startCheck() back; "abcd" is then checked here. A timer that is still
        // active will start the check itself, and a text that is too short has emptied the queue.
        if (!m_checkTimer.isActive() && !m_queuedName.isEmpty() && m_queuedName == ui->nameEdit->text())
            checkName(m_queuedName);
        return;
    }
    if (m_checkRequest->error() != QNetworkReply::NoError) {
        setNameStatus(Error, tr("Failed to check name availability."));
        return;
    }
    const auto document = Json::requireDocument(*reply, QStringLiteral("Document"));
    if (!document) {
        setNameStatus(Error, tr("Unhandled profile name status: %1").arg(document.error()));
        return;
    }
    // Matches none of the branches below, so a reply that gives no readable status ends as Error.
    QString status = QStringLiteral("INVALID");
    Parsers::getString(document->object().value(QStringLiteral("status")), status);
    if (status == QLatin1String("AVAILABLE"))
        setNameStatus(Available);
    else if (status == QLatin1String("DUPLICATE"))
        setNameStatus(Exists, tr("Minecraft profile with name %1 already exists.").arg(m_checkedName));
    else if (status == QLatin1String("NOT_ALLOWED"))
        setNameStatus(Exists, tr("The name %1 is not allowed.").arg(m_checkedName));
    else
        setNameStatus(Error, tr("Unhandled profile name status: %1").arg(status));
}

void ProfileSetupDialog::setupProfile(const QString& name)
{
    // Starting a creation does not disable OK, so a second press is stopped here.
    if (m_creating)
        return;
    // The name has passed the validator: it holds just letters, digits and underscores, so it
    // needs no JSON escaping.
    const QByteArray body = QStringLiteral("{\"profileName\":\"%1\"}").arg(name).toUtf8();
    auto [request, reply] = makeRequest(QStringLiteral("/minecraft/profile"), body);
    m_createRequest = request;
    connect(request.get(), &Task::finished, this, [this, reply = reply] { setupProfileFinished(reply); });
    request->start();
    m_creating = true;
    // Stays disabled until the reply; setupProfileFinished() enables it again after a failure.
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(false);
}

// A failure does not touch m_nameStatus, so a name that still counts as available can be sent
// again with OK. That is why the error goes straight to the label and not through setNameStatus().
void ProfileSetupDialog::setupProfileFinished(QByteArray* reply)
{
    m_creating = false;
    if (m_createRequest->error() == QNetworkReply::NoError) {
        // The answer is the new profile: the account plays under it from now on.
        MinecraftProfile profile;
        // The request itself succeeded even if its answer cannot be parsed, so the dialog is
        // accepted either way; the account then just keeps the profile it had.
        if (Parsers::parseMinecraftProfile(*reply, profile) && !profile.id.isEmpty()) {
            profile.validity = Validity::Confirmed;
            m_account->accountData()->profile = profile;
            emit m_account->changed();
        }
        accept();
        return;
    }
    const MojangError error = readError(*reply);
    QString message =
        tr("Network Error: %1\nHTTP Status: %2").arg(m_createRequest->errorString(), QString::number(m_createRequest->replyStatusCode()));
    message += QLatin1Char('\n');
    if (error.allFieldsRead) {
        message += QStringLiteral("Path: %1\nError: %2\nMessage: %3\n").arg(error.path, error.error, error.errorMessage);
    } else {
        message += QStringLiteral("Failed to parse error from Mojang API: %1\n").arg(error.parseError.errorString());
        message += QStringLiteral("Log:\n%1\n").arg(error.rawBody);
    }
    ui->errorLabel->setVisible(true);
    ui->errorLabel->setText(tr("The server responded with the following error:") + QStringLiteral("\n\n") + message);
    qDebug() << error.rawBody;
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(true);
}
