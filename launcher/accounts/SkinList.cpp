/*
 * Keeps a sorted list model of skins in step with a folder, its index file and the account's
 * current skin. The constructor and the folder watcher both enter through directoryChanged(),
 * which ends in update(): that reads the index, merges the account's skin, adds files without an
 * entry, sorts, and swaps the result in under a model reset. Images come through a cache keyed by
 * path and checked against the file's stamp, so frequent rescans stay cheap. Edits made through
 * the model are written back at once by save(), which also remembers what it wrote so that the
 * next rescan need not parse it.
 */
#include "accounts/SkinList.h"

#include "accounts/UniqueFile.h"
#include "filesystem/FileOps.h"
#include "filesystem/JsonFile.h"
#include "filesystem/Paths.h"

#include <QCollator>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <algorithm>

namespace {

const QString indexFileName = QStringLiteral("index.json");

// In the locale's order of their paths; each path's collation key is made once.
void sortByPath(QList<SkinModel>& skins)
{
    const QCollator collator;
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(skins.size());
    for (qsizetype i = 0; i < skins.size(); ++i)
        keys.emplace_back(collator.sortKey(skins.at(i).getPath()), i);
    // Each key carries the skin's old position, so only the small pairs are moved while sorting.
    // For paths b, a the sorted pairs hold positions 1, 0, and the skins are then copied in that
    // order.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<SkinModel> sorted;
    sorted.reserve(skins.size());
    for (const auto& key : keys)
        sorted.append(skins.at(key.second));
    skins = std::move(sorted);
}

// Any case of "slim" gives slim arms; everything else, an empty variant included, counts as
// classic.
SkinModel::Model modelOfVariant(const QString& variant)
{
    return variant.toUpper() == QLatin1String("SLIM") ? SkinModel::SLIM : SkinModel::CLASSIC;
}

}  // namespace

SkinList::SkinList(QObject* parent, QString path, MinecraftAccountPtr account)
    : QAbstractListModel(parent), m_account(std::move(account)), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &SkinList::directoryChanged);
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &SkinList::fileChanged);
    // The first load takes the same way as a later change. If the folder cannot be made,
    // m_hasFolder stays false, the list stays empty and save() writes nothing.
    directoryChanged(path);
}

SkinList::~SkinList()
{
    save();
}

void SkinList::directoryChanged(const QString& path)
{
    if (!FS::ensureFolderPathExists(path))
        return;
    if (!m_hasFolder || QDir(path).absolutePath() != m_dir.absolutePath()) {
        // This has to come before m_dir changes: stopWatching() writes the index to m_dir and
        // takes the watch off it, and both must still mean the old folder.
        if (m_watching)
            stopWatching();
        m_dir.setPath(path);
        m_hasFolder = true;
        startWatching();
    }
    // For a new folder this is a second pass after the one in startWatching(). It picks up files
    // that arrived between that listing and the start of the watch.
    update();
}

void SkinList::startWatching()
{
    if (m_watching)
        return;
    update();
    m_watching = m_watcher->addPath(m_dir.absolutePath());
    qDebug() << (m_watching ? "Started watching" : "Failed to start watching") << m_dir.absolutePath();
}

void SkinList::stopWatching()
{
    save();
    if (!m_watching)
        return;
    // removePath() returns true on success, so the flag stays set when the watch could not be
    // removed.
    m_watching = !m_watcher->removePath(m_dir.absolutePath());
    qDebug() << (m_watching ? "Failed to stop watching" : "Stopped watching") << m_dir.absolutePath();
}

void SkinList::fileChanged(const QString& path)
{
    qDebug() << "Checking" << path;
    const QFileInfo file(path);
    if (!file.exists())
        return;
    const auto found =
        std::find_if(m_skins.begin(), m_skins.end(), [&](const SkinModel& skin) { return skin.getPath() == file.absoluteFilePath(); });
    if (found == m_skins.end())
        return;
    // The loader compares stamps, so the image is decoded again only if the file really differs
    // from the cached state.
    found->refresh(imageLoader());
    emitRowChanged(int(found - m_skins.begin()));
}

SkinModel::Images SkinList::images(const QString& path, SkinModel::Model model)
{
    LoadedFile& loaded = m_loaded[path];
    // The stamp is taken before decoding: a file that changes meanwhile has another stamp next
    // time and is read again. Replacing the whole entry also clears both previews, which belonged
    // to the old texture.
    if (const auto stamp = Accounts::Platform::fileStamp(path); !(loaded.stamp == stamp))
        loaded = {stamp, SkinModel::getSkin(path), {}};
    // The bool serves as index: 0 is the classic preview, 1 the slim one. A null image means that
    // it has not been drawn yet.
    QImage& preview = loaded.previews[model == SkinModel::SLIM];
    if (preview.isNull())
        preview = SkinModel::generatePreviews(loaded.texture, model == SkinModel::SLIM);
    return {loaded.texture, preview};
}

bool SkinList::update()
{
    if (!m_hasFolder)
        return true;
    // The PNG names in no particular order: the list is sorted at the end. Nothing more is asked of the
    // file system here; a name that is no skin file gives no valid skin when its image is loaded.
    QList<QFileInfo> listing;
    for (QDirIterator it(m_dir.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot); it.hasNext();) {
        QFileInfo file = it.nextFileInfo();
        // The comparison is case-sensitive, so "a.png" is listed and "a.PNG" is not.
        if (file.suffix() == QLatin1String("png"))
            listing.append(std::move(file));
    }

    // The index goes first because the two later steps compare against its entries: the account's
    // skin by URL, loose files by name. A file that mergeAccountSkin() writes is missing from the
    // listing made above, but its entry is already in skins.
    QList<SkinModel> skins = readIndex();
    bool added = mergeAccountSkin(skins);
    // The |= does not short-circuit, so loose files are added even when the account's skin was.
    added |= addUnindexedFiles(skins, listing);
    sortByPath(skins);
    keepLoadedOnly(skins);

    // The new list is complete before the reset starts, so views never see a half-built one.
    // Pointers handed out by skin() end here.
    beginResetModel();
    m_skins = std::move(skins);
    endResetModel();
    // Writing the index changes the watched folder and so leads to another rescan. That one finds
    // the entries in place, adds nothing and does not save, which ends the cycle.
    if (added)
        save();
    return true;
}

QList<SkinModel> SkinList::readIndex()
{
    QList<SkinModel> skins;
    const QString path = m_dir.absoluteFilePath(indexFileName);
    const auto stamp = Accounts::Platform::fileStamp(path);
    if (stamp == Accounts::Platform::FileStamp())
        return skins;
    // The index this list wrote itself needs no reading; its files may have changed all the same.
    if (stamp == m_savedIndex.stamp) {
        for (SkinModel skin : std::as_const(m_savedIndex.skins)) {
            // The saved entries are copies from the time of writing, so each is refreshed from its
            // file, and one that is no longer valid is left out.
            skin.refresh(imageLoader());
            if (skin.isValid())
                skins.append(skin);
        }
        return skins;
    }
    const auto document = Json::requireDocument(path, QStringLiteral("SkinList JSON file"));
    if (!document) {
        // An unreadable index counts as empty. The files come back through addUnindexedFiles(),
        // without the settings the index held for them.
        qCritical() << "Couldn't load skins json:" << document.error();
        return skins;
    }
    for (const QJsonValue& entry : document->object().value(QStringLiteral("skins")).toArray()) {
        SkinModel skin(m_dir, entry.toObject(), imageLoader());
        if (skin.isValid())
            skins.append(skin);
    }
    return skins;
}

bool SkinList::addUnindexedFiles(QList<SkinModel>& skins, const QList<QFileInfo>& listing)
{
    QSet<QString> names;
    for (const SkinModel& skin : std::as_const(skins))
        names.insert(skin.name());
    bool added = false;
    for (const QFileInfo& file : listing) {
        // The complete base name drops only the last suffix: "a.b.png" is looked up as "a.b". A
        // file whose index entry was rejected has no name in the set and gets another try here.
        if (names.contains(file.completeBaseName()))
            continue;
        SkinModel skin(file.absoluteFilePath(), imageLoader());
        if (skin.isValid()) {
            skins.append(skin);
            added = true;
        }
    }
    return added;
}

void SkinList::keepLoadedOnly(const QList<SkinModel>& skins)
{
    QSet<QString> paths;
    for (const SkinModel& skin : skins)
        paths.insert(skin.getPath());
    m_loaded.removeIf([&paths](const auto& entry) { return !paths.contains(entry.key()); });
}

SkinModel::ImageLoader SkinList::imageLoader()
{
    // The loader captures this, so it must not be used after the list is gone.
    return [this](const QString& path, SkinModel::Model model) { return images(path, model); };
}

bool SkinList::mergeAccountSkin(QList<SkinModel>& skins)
{
    const AccountData* data = m_account->accountData();
    const Skin& skin = data->profile.skin;
    if (skin.url.isEmpty() || skin.data.isEmpty())
        return false;
    const SkinModel::Model model = modelOfVariant(skin.variant);
    const QString& cape = data->profile.currentCape;

    // The texture URL identifies the skin, whatever its file is called. For a known one the
    // account's cape and arm model win, and false is returned because no entry was added, so
    // update() does not save for it.
    const auto known = std::find_if(skins.begin(), skins.end(), [&skin](const SkinModel& entry) { return entry.getURL() == skin.url; });
    if (known != skins.end()) {
        known->setCapeId(cape);
        known->setModel(model);
        return false;
    }

    // Both names come from the game services: they only ever name a file of this folder.
    auto path = SkinModel::pathInFolder(m_dir, FS::plainFileName(data->profileName()));
    // The profile name is the first choice. If it gives no path or is already taken, the last
    // segment of the texture URL is used: one ending in "/texture/abc" gives "abc".
    if (!path || FS::entryExists(*path))
        path = SkinModel::pathInFolder(m_dir, FS::plainFileName(QUrl(skin.url).fileName(QUrl::FullyDecoded)));
    if (!path)
        return false;
    QImage image;
    // The bytes are decoded and encoded again instead of being written as they came, so data that
    // is no PNG image leaves no entry.
    if (!image.loadFromData(skin.data, "PNG") || !image.save(*path))
        return false;
    SkinModel entry(*path, imageLoader());
    entry.setModel(model);
    entry.setCapeId(cape);
    entry.setURL(skin.url);
    skins.append(entry);
    return true;
}

void SkinList::save()
{
    if (!m_hasFolder)
        return;
    QJsonArray entries;
    for (const SkinModel& skin : std::as_const(m_skins))
        entries.append(skin.toJSON());
    const QString path = m_dir.absoluteFilePath(indexFileName);
    const auto written = Json::write(QJsonObject{{QStringLiteral("skins"), entries}}, path);
    if (!written) {
        qCritical() << "Failed to write skin index file :" << written.error();
        // Without a remembered stamp the next rescan reads whatever is on disk.
        m_savedIndex = {};
        return;
    }
    // The stamp is taken after the write, so it stands for the content just written. If something
    // else changes the file later, the stamps differ and readIndex() parses it again.
    m_savedIndex = {Accounts::Platform::fileStamp(path), m_skins};
}

QString SkinList::installSkin(const QString& path, const QString& name)
{
    if (path.isEmpty())
        return tr("Path is empty.");
    const QFileInfo file(path);
    if (!file.exists())
        return tr("File doesn't exist.");
    if (!file.isFile())
        return tr("Not a file.");
    if (!file.isReadable())
        return tr("File is not readable.");
    // This check uses no loader, so a file from outside the folder does not enter the cache.
    if (file.suffix() != QLatin1String("png") || !SkinModel(file.absoluteFilePath()).isValid())
        return tr("Skin images must be 64x64 or 64x32 pixel PNG files.");
    // Only the file is copied; the row appears when the watcher reports the folder's change.
    const QString target = getUniqueFile(m_dir.absolutePath(), FS::plainFileName(name.isEmpty() ? file.fileName() : name));
    if (target.isEmpty() || !QFile::copy(file.absoluteFilePath(), target))
        return tr("Unable to copy file");
    return {};
}

void SkinList::installSkins(const QList<QString>& paths)
{
    // The reasons are dropped, so one file that fails does not keep the others from being
    // installed.
    for (const QString& path : paths)
        installSkin(path, QString());
}

bool SkinList::deleteSkin(const QString& key, bool trash)
{
    const int row = getSkinIndex(key);
    if (row == -1)
        return false;
    const QFileInfo file(m_skins.at(row).getPath());
    // Only a file of this folder is ever deleted, whatever an entry was given as its path.
    if (!file.isFile() || file.absolutePath() != m_dir.absolutePath())
        return false;
    // The file goes first and the row after it, so a failed deletion leaves the list and the index
    // as they were.
    if (!(trash ? FS::trash(file.absoluteFilePath()) : QFile::remove(file.absoluteFilePath())))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_skins.removeAt(row);
    endRemoveRows();
    save();
    return true;
}

void SkinList::updateSkin(SkinModel* skin)
{
    // Entries are matched by path, not by name or URL, because those can differ between the
    // caller's copy and the list.
    const auto found =
        std::find_if(m_skins.begin(), m_skins.end(), [skin](const SkinModel& entry) { return entry.getPath() == skin->getPath(); });
    if (found != m_skins.end()) {
        found->setCapeId(skin->getCapeId());
        found->setModel(skin->getModel());
        found->setURL(skin->getURL());
        emitRowChanged(int(found - m_skins.begin()));
    } else {
        const int row = int(m_skins.size());
        beginInsertRows(QModelIndex(), row, row);
        m_skins.append(*skin);
        endInsertRows();
    }
    save();
}

int SkinList::getSkinIndex(const QString& key) const
{
    const auto found = std::find_if(m_skins.cbegin(), m_skins.cend(), [&key](const SkinModel& skin) { return skin.name() == key; });
    return found == m_skins.cend() ? -1 : int(found - m_skins.cbegin());
}

SkinModel* SkinList::skin(const QString& key)
{
    const int row = getSkinIndex(key);
    // A change made through this pointer needs a save() to last: the next rescan starts from the
    // last written index and replaces the entries.
    return row == -1 ? nullptr : &m_skins[row];
}

const SkinModel* SkinList::skin(const QString& key) const
{
    const int row = getSkinIndex(key);
    return row == -1 ? nullptr : &m_skins.at(row);
}

int SkinList::getSelectedAccountSkin() const
{
    const QString& url = m_account->accountData()->profile.skin.url;
    const auto found = std::find_if(m_skins.cbegin(), m_skins.cend(), [&url](const SkinModel& skin) { return skin.getURL() == url; });
    return found == m_skins.cend() ? -1 : int(found - m_skins.cbegin());
}

int SkinList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_skins.size());
}

QVariant SkinList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_skins.size())
        return {};
    const SkinModel& skin = m_skins.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
        case Qt::UserRole:
            return skin.name();
        case Qt::DecorationRole:
            // Until there is a preview, the plain texture stands in for it.
            return skin.getPreview().isNull() ? skin.getTexture() : skin.getPreview();
        case Qt::SizeHintRole:
            return QSize(100, 66);
        default:
            return {};
    }
}

bool SkinList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_skins.size() || role != Qt::EditRole)
        return false;
    SkinModel& skin = m_skins[index.row()];
    const QString newName = value.toString();
    if (newName == skin.name())
        return true;
    if (!skin.rename(newName))
        return false;
    // The row keeps its place although its path may now sort elsewhere; the next rescan puts it in
    // order.
    emitRowChanged(index.row());
    save();
    return true;
}

Qt::ItemFlags SkinList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // The invalid index stands for the empty area of the view, which takes drops as well.
    if (!index.isValid())
        return base | Qt::ItemIsDropEnabled;
    return base | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

QStringList SkinList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions SkinList::supportedDropActions() const
{
    return Qt::CopyAction;
}

// The drop position is ignored, since the order follows from the paths. The result is true once a
// copy with URLs was accepted, even if none of them was a local file or could be installed.
bool SkinList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || action != Qt::CopyAction || !data->hasUrls())
        return false;
    QList<QString> paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    installSkins(paths);
    return true;
}

void SkinList::emitRowChanged(int row)
{
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}
