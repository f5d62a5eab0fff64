#include "ui/dialogs/BlockedModsDialog.h"

#include "app/Application.h"
#include "modpacks/BlockedMod.h"
#include "settings/SettingsObject.h"
#include "ui/framework/WebLinks.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QVariant globalSetting(const char* key)
{
    Application* application = launcherApplication();
    SettingsObject* settings = application ? application->settings() : nullptr;
    return settings ? settings->get(QLatin1String(key)) : QVariant();
}

// Names, addresses and hashes come from the platform: they show as written.
QString recordHtml(const BlockedMod& mod)
{
    const QString url = mod.websiteUrl.toHtmlEscaped();
    QString html = QStringLiteral("<p><b>%1</b><br/><a href=\"%2\">%2</a>").arg(mod.name.toHtmlEscaped(), url);
    if (!mod.hash.isEmpty())
        html += QStringLiteral("<br/>%1").arg(BlockedModsDialog::tr("Hash: %1").arg(mod.hash.toHtmlEscaped()));
    if (mod.matched)
        html += QStringLiteral("<br/><span style=\"color: green\">%1</span>")
                    .arg(BlockedModsDialog::tr("Found at %1").arg(mod.localPath.toHtmlEscaped()));
    else
        html += QStringLiteral("<br/><span style=\"color: red\">%1</span>").arg(BlockedModsDialog::tr("Not found"));
    return html + QStringLiteral("</p>");
}

}  // namespace

BlockedModsDialog::BlockedModsDialog(QWidget* parent,
                                     const QString& title,
                                     const QString& text,
                                     QList<BlockedMod>& mods,
                                     const QString& hashType)
    : QDialog(parent), m_mods(mods), m_hashType(hashType)
{
    setWindowTitle(title);
    resize(800, 500);
    setMinimumSize(700, 350);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    m_description = new QLabel(text, this);
    m_description->setTextFormat(Qt::RichText);
    m_description->setWordWrap(true);
    layout->addWidget(m_description);
    auto* explain = new QLabel(tr("Download each file from its page and drop it onto this window; it is copied into the instance once "
                                  "it is recognised."),
                               this);
    explain->setWordWrap(true);
    layout->addWidget(explain);
    m_listing = new QTextBrowser(this);
    m_listing->setAcceptDrops(false);
    WebLinks::guard(m_listing);
    layout->addWidget(m_listing);

    m_buttons = new QDialogButtonBox(this);
    m_buttons->addButton(tr("Skip"), QDialogButtonBox::AcceptRole);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    showRecords();
}

BlockedModsDialog::~BlockedModsDialog() = default;

void BlockedModsDialog::showRecords()
{
    QString html;
    for (const BlockedMod& mod : std::as_const(m_mods))
        html += recordHtml(mod);
    m_listing->setHtml(html);
}

void BlockedModsDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BlockedModsDialog::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            addFile(url.toLocalFile());
    }
    event->acceptProposedAction();
}

void BlockedModsDialog::addFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (const qsizetype byName = BlockedMods::matchByName(m_mods, QFileInfo(path).fileName()); byName >= 0) {
        match(byName, path);
        return;
    }
    auto hasher = Hashing::createHasher(path, m_hashType);
    if (!hasher)
        return;
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, path](const QString& hash) { hashed(path, hash); });
    connect(hasher.get(), &Task::finished, this,
            [this, raw = hasher.get()] { m_hashers.removeIf([raw](const Hashing::Hasher::Ptr& each) { return each.get() == raw; }); });
    m_hashers.append(hasher);
    hasher->start();
}

void BlockedModsDialog::hashed(const QString& path, const QString& hash)
{
    if (const qsizetype byHash = BlockedMods::matchByHash(m_mods, hash); byHash >= 0)
        match(byHash, path);
}

void BlockedModsDialog::match(qsizetype index, const QString& path)
{
    BlockedMods::markMatched(m_mods[index], QFileInfo(path).absoluteFilePath(), globalSetting("MoveModsFromDownloadsDir").toBool(),
                             globalSetting("DownloadsDir").toString());
    showRecords();
    if (std::all_of(m_mods.cbegin(), m_mods.cend(), [](const BlockedMod& mod) { return mod.matched; }))
        accept();
}
