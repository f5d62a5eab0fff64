#include "accounts/SkinList.h"

#include "accounts/UniqueFile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSize>
#include <QUrl>

#include <algorithm>

namespace {

const QString indexFileName = QStringLiteral("index.json");

SkinModel::Model modelOfVariant(const QString& variant)
{
    return variant.toUpper() == QLatin1String("SLIM") ? SkinModel::SLIM : SkinModel::CLASSIC;
}

}  // namespace

SkinList::SkinList(QObject* parent, QString path, MinecraftAccountPtr account)
    : QAbstractListModel(parent), m_account(std::move(account)), m_watcher(new QFileSystemWatcher(this))
{
    m_dir.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
    m_dir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &SkinList::directoryChanged);
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &SkinList::fileChanged);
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
        if (m_watching)
            stopWatching();
        m_dir.setPath(path);
        m_dir.refresh();
        m_hasFolder = true;
        startWatching();
    }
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
    found->refresh([this](const QString& skinPath) { return texture(skinPath); });
    emitRowChanged(int(found - m_skins.begin()));
}

QImage SkinList::texture(const QString& path)
{
    const QFileInfo file(path);
    const auto cached = m_textures.constFind(path);
    if (cached != m_textures.cend() && cached->modified == file.lastModified() && cached->metadataChanged == file.metadataChangeTime() &&
        cached->size == file.size())
        return cached->texture;
    QImage texture = SkinModel::getSkin(path);
    m_textures.insert(path, {file.lastModified(), file.metadataChangeTime(), file.size(), texture});
    return texture;
}

bool SkinList::update()
{
    if (!m_hasFolder)
        return true;
    m_dir.refresh();
    const auto load = [this](const QString& path) { return texture(path); };
    QList<SkinModel> skins;
    bool added = false;

    if (const QString indexPath = m_dir.absoluteFilePath(indexFileName); QFileInfo::exists(indexPath)) {
        const auto document = Json::requireDocument(indexPath, QStringLiteral("SkinList JSON file"));
        if (!document) {
            qCritical() << "Couldn't load skins json:" << document.error();
        } else {
            for (const QJsonValue& entry : document->object().value(QStringLiteral("skins")).toArray()) {
                SkinModel skin(m_dir, entry.toObject(), load);
                if (skin.isValid())
                    skins.append(skin);
            }
        }
    }

    added |= mergeAccountSkin(skins);

    for (const QFileInfo& file : m_dir.entryInfoList()) {
        if (!file.isFile() || file.suffix() != QLatin1String("png"))
            continue;
        const QString name = file.completeBaseName();
        if (std::any_of(skins.cbegin(), skins.cend(), [&name](const SkinModel& skin) { return skin.name() == name; }))
            continue;
        SkinModel skin(file.absoluteFilePath(), load);
        if (skin.isValid()) {
            skins.append(skin);
            added = true;
        }
    }

    std::sort(skins.begin(), skins.end(),
              [](const SkinModel& a, const SkinModel& b) { return QString::localeAwareCompare(a.getPath(), b.getPath()) < 0; });

    // Textures of files that are gone are not kept.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        const QString path = it.key();
        const bool listed = std::any_of(skins.cbegin(), skins.cend(), [&path](const SkinModel& skin) { return skin.getPath() == path; });
        it = listed ? std::next(it) : m_textures.erase(it);
    }

    beginResetModel();
    m_skins = std::move(skins);
    endResetModel();
    if (added)
        save();
    return true;
}

bool SkinList::mergeAccountSkin(QList<SkinModel>& skins)
{
    const AccountData* data = m_account->accountData();
    const Skin& skin = data->profile.skin;
    if (skin.url.isEmpty() || skin.data.isEmpty())
        return false;
    const SkinModel::Model model = modelOfVariant(skin.variant);
    const QString& cape = data->profile.currentCape;

    const auto known = std::find_if(skins.begin(), skins.end(), [&skin](const SkinModel& entry) { return entry.getURL() == skin.url; });
    if (known != skins.end()) {
        known->setCapeId(cape);
        known->setModel(model);
        return false;
    }

    // Both names come from the game services: they only ever name a file of this folder.
    auto path = SkinModel::pathInFolder(m_dir, FS::plainFileName(data->profileName()));
    if (!path || FS::entryExists(*path))
        path = SkinModel::pathInFolder(m_dir, FS::plainFileName(QUrl(skin.url).fileName(QUrl::FullyDecoded)));
    if (!path)
        return false;
    QImage image;
    if (!image.loadFromData(skin.data, "PNG") || !image.save(*path))
        return false;
    SkinModel entry(*path, [this](const QString& file) { return texture(file); });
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
    const auto written = Json::write(QJsonObject{{QStringLiteral("skins"), entries}}, m_dir.absoluteFilePath(indexFileName));
    if (!written)
        qCritical() << "Failed to write skin index file :" << written.error();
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
    if (file.suffix() != QLatin1String("png") || !SkinModel(file.absoluteFilePath()).isValid())
        return tr("Skin images must be 64x64 or 64x32 pixel PNG files.");
    const QString target = getUniqueFile(m_dir.absolutePath(), FS::plainFileName(name.isEmpty() ? file.fileName() : name));
    if (target.isEmpty() || !QFile::copy(file.absoluteFilePath(), target))
        return tr("Unable to copy file");
    return {};
}

void SkinList::installSkins(const QList<QString>& paths)
{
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
    emitRowChanged(index.row());
    save();
    return true;
}

Qt::ItemFlags SkinList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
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
