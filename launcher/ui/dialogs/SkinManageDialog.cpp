/*
 * Keeps a model and a cape for each skin in a local list, and sends one of these skins to the
 * account when the dialog is accepted. m_selectedSkinKey ties the parts together: selecting a row
 * sets it, and the model, cape, delete and accept code look the skin up by it again. The model and
 * cape controls write to the selected skin at once, not on OK. Imports land in a temporary file,
 * which becomes a skin only after it has been checked. Network work goes through run(), which
 * blocks its caller while events are still handled.
 */
#include "ui/dialogs/SkinManageDialog.h"
#include "ui_SkinManageDialog.h"

#include "accounts/AuthFlow.h"
#include "accounts/AuthServices.h"
#include "accounts/Parsers.h"
#include "accounts/SkinOpenGLWindow.h"
#include "accounts/SkinRequests.h"
#include "accounts/UniqueFile.h"
#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "net/RPC.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Without an application, its settings or a value, the folder is "skins". A relative path is
// resolved against the working directory here, once, so that a later change of directory does not
// move the folder.
QString skinsFolder()
{
    Application* application = launcherApplication();
    const QString folder =
        application && application->settings() ? application->settings()->get(QStringLiteral("SkinsDir")).toString() : QString();
    return QDir(folder.isEmpty() ? QStringLiteral("skins") : folder).absolutePath();
}

QNetworkAccessManager* network()
{
    Application* application = launcherApplication();
    return application ? application->network() : nullptr;
}

bool isWebAddress(const QUrl& url)
{
    // QUrl stores the scheme in lower case, so "HTTP" passes as well. An address without a scheme
    // is refused, not completed.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// A player name as the game allows it, checked before it goes into a request's path.
bool isPlayerName(const QString& name)
{
    static const QRegularExpression expression(QStringLiteral("^[A-Za-z0-9_]{1,16}$"));
    return expression.match(name).hasMatch();
}

// A file name from outside, safe to name one file of the skins folder, with ".png" when it has no suffix.
QString skinFileName(const QString& name)
{
    QString plain = FS::plainFileName(name);
    // The fallback comes before the suffix test, so a name with nothing usable in it ends as
    // "skin.png". A name that has a suffix keeps it, whatever it is.
    if (plain.isEmpty())
        plain = QStringLiteral("skin");
    if (QFileInfo(plain).suffix().isEmpty())
        plain += QStringLiteral(".png");
    return plain;
}

}  // namespace

// The plain cape is a 10x16 cut enlarged eight times to 80x128. For the elytra, two 12x20 wings
// with an empty column between them and 7 empty rows above and below make 25x34, which fits into
// 84x128 as 84x114. Fast transformation keeps the pixels sharp.
QPixmap previewCape(const QImage& cape, bool elytra)
{
    if (!elytra)
        return QPixmap::fromImage(cape.copy(1, 1, 10, 16).scaled(80, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QImage wing = cape.copy(34, 2, 12, 20);
    QImage pair(2 * wing.width() + 1, wing.height() + 14, cape.format());
    pair.fill(Qt::transparent);
    QPainter painter(&pair);
    painter.drawImage(0, 7, wing);
    // The texture holds one wing; the other is its mirror image, starting at column 13, after the
    // 12 columns of the first and the gap.
    painter.drawImage(wing.width() + 1, 7, wing.mirrored(true, false));
    painter.end();
    return QPixmap::fromImage(pair.scaled(84, 128, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// Members are initialised in the order of their declaration: m_list needs m_folder and m_account,
// so both must stay declared before it. The account has been moved from the parameter by then, so
// m_list gets the member.
SkinManageDialog::SkinManageDialog(QWidget* parent, MinecraftAccountPtr account)
    : QDialog(parent),
      m_account(std::move(account)),
      m_folder(skinsFolder()),
      ui(new Ui::SkinManageDialog),
      m_list(this, m_folder, m_account)
{
    ui->setupUi(this);
    // Exactly one of the two previews is created, and the other pointer stays null; the rest of
    // the class tests m_skinPreview to tell which. This comes before setupCapes(), because filling
    // the combo box can already run the slot that updates the preview.
    if (SkinOpenGLWindow::hasOpenGL()) {
        m_skinPreview = new SkinOpenGLWindow(this, palette().color(QPalette::Active, QPalette::Base));
    } else {
        m_flatPreview = new QLabel(this);
        m_flatPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_flatPreview->setAlignment(Qt::AlignCenter);
        // The picture follows the label's size; it must not hold the label at its own.
        m_flatPreview->setMinimumSize(1, 1);
    }
    setWindowModality(Qt::WindowModal);

    // The key presses of the list arrive in eventFilter(), which handles Delete and F2.
    ui->listView->installEventFilter(this);
    ui->listView->setAcceptDrops(true);
    ui->listView->viewport()->setAcceptDrops(true);
    ui->listView->setDropIndicatorShown(true);
    ui->listView->setDragDropMode(QAbstractItemView::DropOnly);
    ui->listView->setDefaultDropAction(Qt::CopyAction);
    ui->listView->setModel(&m_list);

    connect(ui->listView, &QAbstractItemView::doubleClicked, this, &SkinManageDialog::activated);
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // The on_..._... slots have no connect() here: setupUi() connects them by name.
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SkinManageDialog::selectionChanged);
    connect(ui->listView, &QWidget::customContextMenuRequested, this, &SkinManageDialog::show_context_menu);
    connect(ui->elytraCB, &QCheckBox::stateChanged, this, &SkinManageDialog::elytraToggled);

    // The capes come before the first selection: selectionChanged() looks for the skin's cape in
    // m_capesIdx and would find no row while that is empty. It would then choose "No Cape".
    setupCapes();
    ui->listView->setCurrentIndex(m_list.index(m_list.getSelectedAccountSkin()));

    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    // A layout takes widgets only, so the OpenGL window goes in through a window container.
    if (m_skinPreview)
        ui->skinLayout->insertWidget(0, QWidget::createWindowContainer(m_skinPreview, this));
    else
        ui->skinLayout->insertWidget(0, m_flatPreview);
}

SkinManageDialog::~SkinManageDialog()
{
    // This frees only the struct of pointers; the widgets are children of the dialog and go with
    // it.
    delete ui;
}

// Works in two passes around one download job. The first takes each picture from the profile's own
// data or queues a download if there is no file yet; the second reads the files and adds the rows.
// Row 0 is "No Cape", so with two capes the rows are 0, 1 and 2, and m_capesIdx maps the cape ids
// to 1 and 2.
void SkinManageDialog::setupCapes()
{
    ui->capeCombo->addItem(tr("No Cape"), QVariant());
    const MinecraftProfile& profile = m_account->accountData()->profile;
    if (profile.currentCape.isEmpty())
        ui->capeCombo->setCurrentIndex(0);

    const QString folder = FS::PathCombine(m_folder, QStringLiteral("capes"));
    FS::ensureFolderPathExists(folder);
    // Cape ids come from the game services; as file names they never leave the folder.
    auto pathOf = [&folder](const Cape& cape) { return FS::PathCombine(folder, skinFileName(cape.id + QStringLiteral(".png"))); };

    auto job = makeShared<NetJob>(tr("Download capes"), network());
    bool downloading = false;
    for (const Cape& cape : profile.capes) {
        const QString path = pathOf(cape);
        // Data that cannot be decoded or saved falls through to the file and the download below.
        if (!cape.data.isEmpty()) {
            QImage image;
            if (image.loadFromData(cape.data, "PNG") && image.save(path, "PNG")) {
                m_capes.insert(cape.id, image);
                continue;
            }
        }
        // A file from an earlier run is used as it is, so a cape is downloaded only once.
        if (!QFileInfo::exists(path) && isWebAddress(QUrl(cape.url))) {
            job->addNetAction(Net::Request::makeFile(QUrl(cape.url), path));
            downloading = true;
        }
    }
    // The result is ignored on purpose of the second pass: a cape whose picture did not arrive
    // still gets a row, with its name only, and can be chosen.
    if (downloading)
        run(job);

    int row = 1;
    for (const Cape& cape : profile.capes) {
        // A picture decoded in the first pass is taken as it is; otherwise the file is tried,
        // which by now may have been downloaded.
        QImage image = m_capes.value(cape.id);
        if (image.isNull() && image.load(pathOf(cape)))
            m_capes.insert(cape.id, image);
        if (image.isNull())
            ui->capeCombo->addItem(cape.alias, cape.id);
        else
            ui->capeCombo->addItem(previewCape(image, ui->elytraCB->isChecked()), cape.alias, cape.id);
        m_capesIdx.insert(cape.id, row++);
    }
}

// The entry is looked up on each call and not kept, since the list may be read again and an old
// pointer would then be stale. Callers must expect null: nothing selected, an entry that is gone,
// or a skin that is not valid.
SkinModel* SkinManageDialog::getSelectedSkin()
{
    SkinModel* skin = m_list.skin(m_selectedSkinKey);
    return skin && skin->isValid() ? skin : nullptr;
}

void SkinManageDialog::refreshPreview(SkinModel* skin)
{
    if (m_skinPreview) {
        m_skinPreview->updateScene(skin);
        return;
    }
    // The flat picture is scaled to the label's present size, so it has to be made again whenever
    // that size changes; resizeEvent() does this.
    m_flatPreview->setPixmap(
        QPixmap::fromImage(skin->getPreview()).scaled(m_flatPreview->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void SkinManageDialog::selectionChanged(QItemSelection selected, QItemSelection)
{
    // Clearing the selection arrives here with nothing selected and keeps the last key, so OK and
    // Delete still refer to the skin selected before.
    if (selected.isEmpty())
        return;
    const QString key = selected.first().topLeft().data(Qt::UserRole).toString();
    if (key.isEmpty())
        return;
    // The key must change before the controls do. Setting the combo box and the buttons runs their
    // slots, which write to the skin under this key; with the old key they would give the previous
    // skin this one's cape and model.
    m_selectedSkinKey = key;
    SkinModel* skin = getSelectedSkin();
    if (!skin)
        return;
    refreshPreview(skin);
    // A cape id without a row falls back to row 0. If that changes the row, the slot also stores
    // the empty cape id in the skin.
    ui->capeCombo->setCurrentIndex(m_capesIdx.value(skin->getCapeId(), 0));
    ui->steveBtn->setChecked(skin->getModel() == SkinModel::CLASSIC);
    ui->alexBtn->setChecked(skin->getModel() == SkinModel::SLIM);
}

void SkinManageDialog::activated(QModelIndex index)
{
    // The key is taken from the index itself, so the skin that was double-clicked is the one
    // uploaded, whatever the selection says.
    m_selectedSkinKey = index.data(Qt::UserRole).toString();
    accept();
}

// This one slot serves both models: unchecking the button means the slim one, so the other button
// needs no slot.
void SkinManageDialog::on_steveBtn_toggled(bool checked)
{
    if (SkinModel* skin = getSelectedSkin()) {
        skin->setModel(checked ? SkinModel::CLASSIC : SkinModel::SLIM);
        refreshPreview(skin);
    }
}

void SkinManageDialog::showCapePicture()
{
    const QImage cape = m_capes.value(ui->capeCombo->currentData().toString());
    // Both "No Cape" and a cape whose picture could not be had come out as a null image and empty
    // the label.
    if (cape.isNull()) {
        ui->capeImage->clear();
        return;
    }
    // The picture may take up a third of the dialog each way. In a dialog of 900x600 that is
    // 300x200, and an 80x128 cape becomes 125x200, limited by the height.
    const QSize room(qRound(width() / 3.0), qRound(height() / 3.0));
    ui->capeImage->setPixmap(previewCape(cape, ui->elytraCB->isChecked()).scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void SkinManageDialog::on_capeCombo_currentIndexChanged(int)
{
    // The data of row 0 is a null variant, which reads as an empty string, so choosing "No Cape"
    // stores an empty cape id in the skin.
    const QString capeId = ui->capeCombo->currentData().toString();
    showCapePicture();
    if (m_skinPreview)
        m_skinPreview->updateCape(m_capes.value(capeId));
    if (SkinModel* skin = getSelectedSkin()) {
        skin->setCapeId(capeId);
        refreshPreview(skin);
    }
}

void SkinManageDialog::elytraToggled()
{
    if (m_skinPreview)
        m_skinPreview->setElytraVisible(ui->elytraCB->isChecked());
    // Calling the slot with the unchanged row redraws the cape picture in its new form; the skin
    // gets the same cape id again.
    on_capeCombo_currentIndexChanged(ui->capeCombo->currentIndex());
}

void SkinManageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    showCapePicture();
    // Only the flat preview is drawn for a fixed size, so only it is drawn again here.
    if (SkinModel* skin = getSelectedSkin(); skin && !m_skinPreview)
        refreshPreview(skin);
}

// The text can hold a typed address or name, so it is shown as plain text and not read as markup.
// Callers that reject the dialog next pass wait, so that the message is read before the dialog
// closes.
void SkinManageDialog::showMessage(const QString& title, const QString& text, bool critical, bool wait)
{
    QMessageBox* box = CustomMessageBox::selectable(this, title, text, critical ? QMessageBox::Critical : QMessageBox::Warning,
                                                    QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText);
    if (wait)
        box->exec();
    else
        box->show();
}

bool SkinManageDialog::run(const NetJob::Ptr& job)
{
    ProgressDialog progress(this);
    // Events are handled while the job runs, so a SkinModel pointer fetched before this call must
    // not be used after it.
    return progress.execWithTask(job.get()) != 0;
}

void SkinManageDialog::on_openDirBtn_clicked()
{
    DesktopServices::openPath(m_folder, true);
}

void SkinManageDialog::on_fileBtn_clicked()
{
    const QString filter = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).filterString();
    const QString path = QFileDialog::getOpenFileName(this, tr("Select Skin Texture"), QString(), filter);
    if (path.isEmpty())
        return;
    // An empty string means that the skin was installed; anything else is the reason shown to the
    // user.
    const QString error = m_list.installSkin(path, QString());
    if (!error.isEmpty())
        showMessage(tr("Selected file is not a valid skin"), error, true, false);
}

// The caller owns the file and must keep the object until the download is dealt with, since its
// destructor deletes the file. Lying in the skins folder, the file can later be moved into place
// by a rename on the same file system. Null means that it could not be created.
std::unique_ptr<QTemporaryFile> SkinManageDialog::newDownloadFile() const
{
    // Hidden and without the skins' suffix, so that the skin list never takes it for a skin.
    auto file = std::make_unique<QTemporaryFile>(FS::PathCombine(m_folder, QStringLiteral(".skin-download-XXXXXX")));
    if (!file->open())
        return nullptr;
    // Closing keeps the file and its name, and the request then writes to it by that name.
    file->close();
    return file;
}

QString SkinManageDialog::runDownload(const NetJob::Ptr& job, QTemporaryFile& download, const QString& fileName)
{
    // The job's result is not needed, as the file decides: a download that failed or brought
    // something else does not pass as a valid skin.
    run(job);
    if (!SkinModel(download.fileName()).isValid())
        return {};
    // A file that is there already stays as it is: the new skin takes a free name.
    const QString target = getUniqueFile(m_folder, fileName);
    // QFile::rename() does not overwrite, so a file that took the name in the meantime makes this
    // fail and stays intact. On failure the download keeps its temporary name and is deleted with
    // its object.
    if (target.isEmpty() || !QFile::rename(download.fileName(), target))
        return {};
    // The file now belongs to the skins folder, and the temporary object must no longer try to
    // remove it.
    download.setAutoRemove(false);
    return target;
}

void SkinManageDialog::on_urlBtn_clicked()
{
    const QUrl url(ui->urlLine->text(), QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        showMessage(tr("Invalid url"), tr("Invalid url"), true, false);
        return;
    }
    const auto download = newDownloadFile();
    if (!download) {
        showMessage(tr("URL is not a valid skin"), tr("Unable to download the skin: '%1'.").arg(ui->urlLine->text()), true, false);
        return;
    }
    auto job = makeShared<NetJob>(tr("Download skin"), network());
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeFile(url, download->fileName()));
    // The last part of the address, decoded, suggests the name: "my%20skin.png" is passed on as
    // "my skin.png".
    if (!runDownload(job, *download, skinFileName(url.fileName(QUrl::FullyDecoded))).isEmpty()) {
        ui->urlLine->clear();
        return;
    }
    // runDownload() moves the file only on success, so here it is still under its temporary name.
    // Its size tells an answer that is no skin from one that never came.
    const bool gotData = QFileInfo(download->fileName()).size() > 0;
    showMessage(tr("URL is not a valid skin"),
                gotData ? tr("Skin images must be 64x64 or 64x32 pixel PNG files.")
                        : tr("Unable to download the skin: '%1'.").arg(ui->urlLine->text()),
                true, false);
}

// Three requests build on each other: the name gives the id, the id gives the profile, and the
// profile gives the skin's address. All are created first, and the parser of each answer fills in
// the address of the next request, so they must be added to the job in this order.
void SkinManageDialog::on_userBtn_clicked()
{
    const QString name = ui->urlLine->text();
    if (name.isEmpty())
        return;
    // The two-argument arg() fills both places in one pass, so a "%2" in the typed name stays as
    // typed.
    auto failed = [this, &name](const QString& reason) {
        showMessage(tr("Username not found"), tr("Unable to find the skin for '%1'\n because: %2.").arg(name, reason), true, false);
    };
    if (!isPlayerName(name)) {
        failed(tr("it is not a player name"));
        return;
    }
    const auto download = newDownloadFile();
    if (!download) {
        failed(tr("failed to download skin"));
        return;
    }

    // The callbacks share these two with this method: the profile is read again after the
    // download, and the reason when it failed.
    auto profile = std::make_shared<MinecraftProfile>();
    auto failReason = std::make_shared<QString>();
    auto job = makeShared<NetJob>(tr("Download user skin"), network(), 1);
    job->setAskRetry(false);

    // It has no address yet; the parser of the profile sets it before this request's turn.
    auto skinFile = Net::Request::makeFile(QUrl(), download->fileName());
    // The address ends where the id belongs; the parser of the lookup replaces it with the full
    // one.
    const Net::Request::Spec profileSpec{
        Net::Request::Method::GET,
        AuthServices::url(AuthServices::Service::PublicProfile, QStringLiteral("/session/minecraft/profile/")),
        {},
        {},
        {}};
    auto [profileRequest, profileResult] =
        Net::RPC::make<bool>({profileSpec, [profile, skinFile](const QByteArray& reply) -> std::expected<bool, QString> {
                                  if (auto parsed = Parsers::parseMinecraftProfileMojang(reply, *profile); !parsed)
                                      return std::unexpected(parsed.error());
                                  const QUrl skinUrl(profile->skin.url);
                                  // The address comes from a reply, so it has to pass the same
                                  // test as a typed one. After an error the skin request stays
                                  // without an address.
                                  if (!isWebAddress(skinUrl))
                                      return std::unexpected(QStringLiteral("the skin is not on the web"));
                                  skinFile->setUrl(skinUrl);
                                  return true;
                              }});
    // The name can be appended unescaped because isPlayerName() let through only letters, digits
    // and underscores.
    const Net::Request::Spec lookupSpec{
        Net::Request::Method::GET,
        AuthServices::url(AuthServices::Service::MinecraftServices, QStringLiteral("/minecraft/profile/lookup/name/") + name),
        {},
        {},
        {}};
    auto [lookupRequest, lookupResult] =
        Net::RPC::make<bool>({lookupSpec, [profileRequest = profileRequest](const QByteArray& reply) -> std::expected<bool, QString> {
                                  const auto object = Json::requireObject(reply, QStringLiteral("Minecraft profile lookup"));
                                  if (!object)
                                      return std::unexpected(object.error());
                                  QString id;
                                  Parsers::getString(object->value(QStringLiteral("id")), id);
                                  if (id.isEmpty())
                                      return std::unexpected(QStringLiteral("user id is empty"));
                                  // One path segment, whatever the id holds.
                                  const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(id));
                                  profileRequest->setUrl(AuthServices::url(AuthServices::Service::PublicProfile,
                                                                           QStringLiteral("/session/minecraft/profile/") + segment));
                                  return true;
                              }});
    // This has to precede the job: the parser of the lookup uses profileRequest without a test of
    // its own.
    if (!lookupRequest || !profileRequest) {
        failed(tr("failed to get user UUID"));
        return;
    }
    // Each request comes with a fixed text for the log and a translated one for the user.
    const std::pair<Net::Request::Ptr, std::pair<const char*, QString>> steps[] = {
        {lookupRequest, {"Couldn't get user UUID:", tr("failed to get user UUID")}},
        {profileRequest, {"Couldn't get user profile:", tr("failed to get user profile")}},
        {skinFile, {"Couldn't download skin:", tr("failed to download skin")}},
    };
    for (const auto& [request, failure] : steps) {
        // The texts are copied into the callback, so it does not depend on the local array.
        connect(request.get(), &Task::failed, this, [failReason, failure = failure](const QString& reason) {
            qCritical() << failure.first << reason;
            // The requests after a failed one fail for want of its answer: the first reason is the cause.
            if (failReason->isEmpty())
                *failReason = failure.second;
        });
        job->addNetAction(request);
    }

    const QString path = runDownload(job, *download, skinFileName(name));
    if (path.isEmpty()) {
        // Without a recorded reason no request reported a failure, so the message speaks of the
        // skin itself.
        failed(failReason->isEmpty() ? tr("the skin is invalid") : *failReason);
        return;
    }
    ui->urlLine->clear();
    SkinModel skin(path);
    // The variant is compared without regard to case, so "slim" and "SLIM" both match; anything
    // else, even an empty one, counts as classic.
    skin.setModel(profile->skin.variant.toUpper() == QLatin1String("SLIM") ? SkinModel::SLIM : SkinModel::CLASSIC);
    skin.setURL(profile->skin.url);
    // The other player's cape is kept only when this account has it too, with a picture in
    // m_capes.
    if (m_capes.contains(profile->currentCape))
        skin.setCapeId(profile->currentCape);
    m_list.updateSkin(&skin);
}

void SkinManageDialog::accept()
{
    // This does not go through getSelectedSkin(), so an entry that is not a valid skin gets past
    // this point. Without an entry the dialog closes as if cancelled.
    const SkinModel* skin = m_list.skin(m_selectedSkinKey);
    if (!skin) {
        reject();
        return;
    }
    auto job = makeShared<NetJob>(tr("Change skin"), network(), 1);
    if (!QFileInfo::exists(skin->getPath())) {
        showMessage(tr("Skin Upload"), tr("Skin file does not exist!"), false, true);
        reject();
        return;
    }
    const QString token = m_account->accountData()->accessToken();
    job->addNetAction(makeSkinUploadRequest(token, skin->getPath(), skin->getModelString()));
    // The cape request is left out when the account already wears that cape. A job that fails at
    // this step does not take back a skin already uploaded.
    if (skin->getCapeId() != m_account->accountData()->profile.currentCape)
        job->addNetAction(makeCapeChangeRequest(token, skin->getCapeId()));
    // The refresh comes last, so that the profile read below is the one after the change, with the
    // new skin's address.
    job->addTask(m_account->refresh());
    if (!run(job)) {
        showMessage(tr("Skin Upload"), tr("Failed to upload skin!"), false, true);
        reject();
        return;
    }
    // The list may have been read again while the job ran: the entry is looked up anew.
    if (SkinModel* uploaded = m_list.skin(m_selectedSkinKey))
        uploaded->setURL(m_account->accountData()->profile.skin.url);
    QDialog::accept();
}

void SkinManageDialog::on_resetBtn_clicked()
{
    auto job = makeShared<NetJob>(tr("Reset skin"), network(), 1);
    job->addNetAction(makeSkinDeleteRequest(m_account->accountData()->accessToken()));
    job->addTask(m_account->refresh());
    if (!run(job)) {
        showMessage(tr("Skin Delete"), tr("Failed to delete current skin!"), false, true);
        reject();
        return;
    }
    // The base class is called directly, since this class's accept() would upload the selected
    // skin right after the reset.
    QDialog::accept();
}

void SkinManageDialog::on_action_Delete_Skin_triggered(bool)
{
    if (m_selectedSkinKey.isEmpty())
        return;
    // The skin the account wears is compared by its row in the list and cannot be deleted here.
    if (m_list.getSkinIndex(m_selectedSkinKey) == m_list.getSelectedAccountSkin()) {
        showMessage(tr("Delete error"), tr("Can not delete skin that is in use."), false, true);
        return;
    }
    const SkinModel* skin = m_list.skin(m_selectedSkinKey);
    if (!skin)
        return;
    QMessageBox* question =
        CustomMessageBox::selectable(this, tr("Confirm Deletion"), tr("You are about to delete \"%1\".\nAre you sure?").arg(skin->name()),
                                     QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (question->exec() != QMessageBox::Yes)
        return;
    // The second call is made only if the first returns false. Both go by the key, because the
    // list may have changed while the question was open.
    if (!m_list.deleteSkin(m_selectedSkinKey, true))
        m_list.deleteSkin(m_selectedSkinKey, false);
}

void SkinManageDialog::on_action_Rename_Skin_triggered(bool)
{
    if (!m_selectedSkinKey.isEmpty())
        ui->listView->edit(ui->listView->currentIndex());
}

void SkinManageDialog::show_context_menu(QPoint position)
{
    QMenu menu(tr("Context menu"), this);
    menu.addAction(ui->action_Rename_Skin);
    menu.addAction(ui->action_Delete_Skin);
    // The result is not needed: the chosen action triggers its own slot, connected by name.
    menu.exec(ui->listView->mapToGlobal(position));
}

// Returning true ends the handling of the key, so the list view does not act on it as well. Other
// keys and other objects take the normal way.
bool SkinManageDialog::eventFilter(QObject* object, QEvent* event)
{
    if (object != ui->listView || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(object, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Delete:
            on_action_Delete_Skin_triggered(false);
            return true;
        case Qt::Key_F2:
            on_action_Rename_Skin_triggered(false);
            return true;
        default:
            return QDialog::eventFilter(object, event);
    }
}
