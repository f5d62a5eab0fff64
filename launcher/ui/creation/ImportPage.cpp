/*
 * Turns the text of one input field into an import suggestion for the dialog. A change of the
 * text, and opening the page, runs updateState(), which sorts the input into local file,
 * curseforge link or ordinary link. The first and last suggest an import directly; a curseforge
 * link first asks the API for the file, and suggestCurseForgeFile() goes on from the answer. All
 * three meet in suggestImport(), which creates the task. Nothing is suggested while the page is
 * closed, so callers may set the text and the extra info beforehand.
 */
#include "ui/creation/ImportPage.h"
#include "ui_ImportPage.h"

#include "modpacks/InstanceImportTask.h"
#include "platforms/FlameAPI.h"
#include "ui/creation/UrlValidator.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GuiUtil.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUrlQuery>

namespace {

const QString clientSuffix = QStringLiteral("?client=y");

// Works on the name alone, no file needs to exist: "My%20Pack-1.2.zip" gives "My Pack-1.2", since
// only the last suffix is cut.
QString baseNameOf(const QUrl& url)
{
    return QFileInfo(url.fileName(QUrl::FullyDecoded)).completeBaseName();
}

// A missing key, null or a value of another type gives an empty string, which the caller tests
// for.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

}  // namespace

ImportPage::ImportPage(NewInstanceDialog* dialog, QWidget* parent) : QWidget(parent), ui(new Ui::ImportPage), m_dialog(dialog)
{
    ui->setupUi(this);
    GuiUtil::nameTheProgram(ui->label_2);
    ui->modpackEdit->setValidator(new UrlValidator(ui->modpackEdit));
    connect(ui->modpackEdit, &QLineEdit::textChanged, this, &ImportPage::updateState);
}

ImportPage::~ImportPage()
{
    delete ui;
}

void ImportPage::openedImpl()
{
    updateState();
}

void ImportPage::retranslate()
{
    ui->retranslateUi(this);
    // retranslateUi() sets the label's text from the form again, so this has to be repeated after
    // it.
    GuiUtil::nameTheProgram(ui->label_2);
}

void ImportPage::setUrl(const QString& url)
{
    ui->modpackEdit->setText(url);
    // setText() emits textChanged only if the text differs; this call also covers setting the same
    // text again.
    updateState();
}

void ImportPage::setExtraInfo(const QMap<QString, QString>& extraInfo)
{
    m_extraInfo = extraInfo;
    updateState();
}

QUrl ImportPage::modpackUrl() const
{
    const QString text = ui->modpackEdit->text();
    const QUrl url(text, QUrl::TolerantMode);
    // A Windows path such as "C:/a.zip" parses as a URL with scheme "c"; having no host, it falls
    // through to the local file.
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty())
        return url;
    return QUrl::fromLocalFile(text);
}

void ImportPage::updateState()
{
    if (!m_isOpened)
        return;
    if (!ui->modpackEdit->hasAcceptableInput()) {
        m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    const QString text = ui->modpackEdit->text().trimmed();
    // Makes a file URL of an absolute path and adds a scheme to a bare host name, so the branches
    // below can go by scheme.
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isLocalFile())
        suggestLocalFile(url, text);
    else if (url.scheme() == QLatin1String("curseforge"))
        resolveCurseForgeLink(url);
    else
        suggestLink(url, text);
}

void ImportPage::suggestLocalFile(const QUrl& url, const QString& text)
{
    const bool isZip = QMimeDatabase().mimeTypeForUrl(url).suffixes().contains(QStringLiteral("zip"));
    const bool isModrinthPack = text.section(QLatin1Char('.'), -1) == QLatin1String("mrpack");
    const QFileInfo file(url.toLocalFile());
    // Anything else keeps what the dialog held.
    if (!file.exists() || !(isZip || isModrinthPack))
        return;
    qDebug() << "Pack Extra Info" << m_extraInfo;
    suggestImport(file.completeBaseName(), url, m_extraInfo);
}

void ImportPage::suggestLink(QUrl url, const QString& text)
{
    if (text.endsWith(clientSuffix))
        url = QUrl::fromUserInput(text.chopped(clientSuffix.size()) + QStringLiteral("/file"));
    suggestImport(baseNameOf(url), url, m_extraInfo);
}

void ImportPage::suggestImport(const QString& name, const QUrl& url, const QMap<QString, QString>& extraInfo)
{
    // The task runs after this dialog has gone, so its questions go to the dialog's own parent.
    m_dialog->setSuggestedPack(name, std::make_unique<InstanceImportTask>(url, false, m_dialog->parentWidget(), extraInfo));
    m_dialog->setSuggestedIcon(QStringLiteral("default"));
}

void ImportPage::resolveCurseForgeLink(const QUrl& url)
{
    const QUrlQuery query(url);
    const QStringList addonIds = query.allQueryItemValues(QStringLiteral("addonId"), QUrl::FullyDecoded);
    const QStringList fileIds = query.allQueryItemValues(QStringLiteral("fileId"), QUrl::FullyDecoded);
    // value(0) gives an empty string for a missing parameter, so first() below is reached only
    // with both ids present.
    if (addonIds.value(0).isEmpty() || fileIds.value(0).isEmpty()) {
        qDebug() << "Invalid curseforge link:" << url;
        return;
    }
    const QString addonId = addonIds.first();
    const QString fileId = fileIds.first();
    auto [job, answer] = FlameAPI::getFile(addonId, fileId);
    connect(job.get(), &Task::failed, this, &ImportPage::showError);
    // The lambda keeps its own copy of the answer handle; both connections are made before the
    // dialog runs the job, so neither outcome is missed.
    connect(job.get(), &Task::succeeded, this,
            [this, answer = answer, addonId, fileId] { suggestCurseForgeFile(*answer, addonId, fileId); });
    ProgressDialog progress(this);
    progress.showSkipButton(QCoreApplication::translate("ProgressDialog", "Abort"));
    progress.execWithTask(job.get());
}

void ImportPage::suggestCurseForgeFile(const QByteArray& answer, const QString& addonId, const QString& fileId)
{
    qDebug().noquote() << "Returned CFURL Json:\n" << answer;
    const auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    if (!document) {
        showError(document.error());
        return;
    }
    const QJsonObject data = document->object().value(QStringLiteral("data")).toObject();
    const QString fileName = textOf(data, "fileName");
    if (!fileName.endsWith(QLatin1String(".zip"))) {
        showError(tr("This url isn't a valid modpack !"));
        return;
    }
    // A null "downloadUrl" becomes an empty and thus invalid URL and gets the message about
    // blocked third parties.
    const QUrl url(textOf(data, "downloadUrl"));
    // Only a download from the web: an answer never names a file on this computer.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        showError(tr("The modpack %1 is blocked for third-parties! Please download it manually.").arg(fileName));
        return;
    }
    // The page may have been closed while the request ran; the errors above are still shown.
    if (!m_isOpened)
        return;
    const QString displayName = textOf(data, "displayName");
    suggestImport(displayName.isEmpty() ? baseNameOf(url) : displayName, url,
                  {{QStringLiteral("pack_id"), addonId}, {QStringLiteral("pack_version_id"), fileId}});
}

void ImportPage::showError(const QString& text)
{
    // The texts carry names and reasons from outside, shown as they are.
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Error"), text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                                                    nullptr, Qt::PlainText);
    box->show();
}

// Connected by its name through setupUi(); renaming the slot or the button would cut the link
// without a compile error.
void ImportPage::on_modpackBtn_clicked()
{
    const QMimeType zip = QMimeDatabase().mimeTypeForName(QStringLiteral("application/zip"));
    const QString filter = tr("Supported files") + QStringLiteral(" (%1 *.mrpack)").arg(zip.globPatterns().join(QLatin1Char(' '))) +
                           QStringLiteral(";;") + zip.filterString() + QStringLiteral(";;") + tr("Modrinth pack") +
                           QStringLiteral(" (*.mrpack)");
    const QUrl current = modpackUrl();
    const QString path = GuiUtil::browseForFile(QStringLiteral("modpack"), tr("Choose modpack"), filter,
                                                current.isLocalFile() ? current.toLocalFile() : QString(), this);
    // A null path leaves the field as it is; otherwise the new text runs updateState() through
    // textChanged.
    if (!path.isNull())
        ui->modpackEdit->setText(path);
}
