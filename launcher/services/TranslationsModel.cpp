/*
 * Lists the available translations in a two-column model, downloads them and puts the selected one
 * into force. reloadLocalFiles() merges the index file and the files of the translations folder
 * into the rows; it runs at the start, when a new index arrives and after a change in the folder.
 * selectLanguage() swaps the installed translators and the default locale. Translations are
 * downloaded one at a time with one more key waiting, and a finished download of the selected
 * language selects it again, so that the new file is loaded. The methods share their state through
 * the private struct.
 */
#include "services/TranslationsModel.h"

#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/Request.h"
#include "services/POTranslator.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLibraryInfo>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

namespace {

// The built-in language: it has no file to download, and selecting it means running without
// translators.
const QString g_defaultLangCode = QStringLiteral("en_US");
const QString indexFileName = QStringLiteral("index_v2.json");
const QString cacheBase = QStringLiteral("translations");
// Folder notices come in bursts; the pause only merges them.
constexpr int noticeDelayMs = 50;

QString systemLocaleName()
{
    return QLocale::system().name();
}

// "pt_BR" gives "pt"; a name without an underscore is returned whole.
QString getSystemLanguage()
{
    return systemLocaleName().split(QLatin1Char('_')).first();
}

// A key becomes a file name and a cache path: letters and digits, with "_" or "@" between them.
bool isSafeKey(const QString& key)
{
    // "zh_Hant_HK" and "en_US@pirate" match; "a__b" and "../x" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]+(?:[_@][A-Za-z0-9]+)*$"));
    return pattern.match(key).hasMatch();
}

// A "file" value is appended to the base address: it must stay a relative path below it.
bool isSafeFileName(const QString& file)
{
    // A leading slash or backslash would make the path absolute, and a colon could introduce a
    // scheme or a drive.
    if (file.isEmpty() || file.startsWith(QLatin1Char('/')) || file.startsWith(QLatin1Char('\\')) || file.contains(QLatin1Char(':')))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Both kinds of slash separate segments, so "a\..\b" is refused like "a/../b", while a name
    // that merely contains two dots, such as "a..b.qm", is accepted.
    const QStringList segments = file.split(separators);
    return !segments.contains(QStringLiteral(".."));
}

}  // namespace

TranslationsModel::Language::Language(const QString& key) : key(key), locale(key) {}

QString TranslationsModel::Language::languageName() const
{
    // These names are looked up by the exact key and take precedence over what Qt calls the
    // language.
    static const QMap<QString, QString> names{
        {QStringLiteral("es_UY"), QStringLiteral("Español de Latinoamérica")},
        {QStringLiteral("es_AR"), QStringLiteral("Español de Argentina")},
        {QStringLiteral("en_NZ"), QStringLiteral("New Zealand English")},
        {QStringLiteral("en@pirate"), QStringLiteral("Tongue of the High Seas")},
        {QStringLiteral("en_US@pirate"), QStringLiteral("Tongue of the High Seas")},
        {QStringLiteral("en@uwu"), QStringLiteral("Cute Engwish")},
        {QStringLiteral("en_US@uwu"), QStringLiteral("Cute Engwish")},
        {QStringLiteral("tok"), QStringLiteral("toki pona")},
        {QStringLiteral("uz"), QStringLiteral("Özbekça")},
        {QStringLiteral("zh_Hant_HK"), QStringLiteral("繁體中文 (香港)")},
        {QStringLiteral("nan"), QStringLiteral("閩南語")},
    };
    if (const auto it = names.constFind(key); it != names.cend())
        return *it;
    // When Qt has no native name for the locale, the key is shown, so that the row is not blank.
    const QString native = locale.nativeLanguageName();
    return native.isEmpty() ? key : native;
}

float TranslationsModel::Language::percentTranslated() const
{
    // Avoids the division by zero. A language without counts, such as the built-in one or a PO
    // file missing from the index, therefore shows as complete. Otherwise 150 translated out of
    // 200 give 75.
    if (total == 0)
        return 100.0f;
    return float(translated) * 100.0f / float(total);
}

struct TranslationsModel::Private {
    // Guarded: the settings may be replaced (a reload) while the model lives on.
    QPointer<SettingsObject> settings;
    QDir dir;
    QList<Language> languages;
    QString selectedLanguage = g_defaultLangCode;
    std::unique_ptr<QTranslator> qtTranslator;
    std::unique_ptr<QTranslator> appTranslator;
    // The key that translationJob is fetching; dlGood() compares it with the selected language.
    QString downloadingTranslation;
    NetJob::Ptr translationJob;
    NetJob::Ptr indexJob;
    // A single waiting place: a later request replaces the one already waiting.
    QString nextDownload;
    QFileSystemWatcher* watcher = nullptr;
    QTimer noticeTimer;
    QString noticedPath;
    // Set when selectLanguage() gets an empty key. It tells indexReceived() to pick the system's
    // language and store it in the settings.
    bool noLanguageSet = false;
};

TranslationsModel::TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent)
    : QAbstractListModel(parent), d(std::make_unique<Private>())
{
    d->settings = settings;
    d->languages.append(Language(g_defaultLangCode));
    d->dir.setPath(path);
    // Used without a check, unlike later accesses: the settings must exist while the model is
    // constructed.
    d->selectedLanguage = settings->get(QStringLiteral("Language")).toString();
    // The folder has to exist before the watcher is set up below, because canonicalPath() is empty
    // for a missing one.
    FS::ensureFolderPathExists(path);
    reloadLocalFiles();
    if (!QFileInfo::exists(d->dir.absoluteFilePath(indexFileName)))
        downloadIndex();
    // No language chosen yet: the built-in one is shown and selected (so that the language pages have a
    // row to start from) until the index, once received, picks the system's. A chosen one is in force from
    // the start, with or without a connection; one that only the index names gets its formats now and its
    // translation once the index and its file are there.
    if (d->selectedLanguage.isEmpty())
        selectLanguage(QString());
    else if (findLanguage(d->selectedLanguage) != d->languages.cend())
        selectLanguage(d->selectedLanguage);
    else
        applyLocale(d->selectedLanguage);

    d->noticeTimer.setSingleShot(true);
    d->noticeTimer.setInterval(noticeDelayMs);
    connect(&d->noticeTimer, &QTimer::timeout, this, [this] { translationDirChanged(d->noticedPath); });
    d->watcher = new QFileSystemWatcher(this);
    connect(d->watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& changed) {
        d->noticedPath = changed;
        // Starting a running timer restarts it, so the reload comes 50 ms after the last notice of
        // a burst, with the path of that notice.
        d->noticeTimer.start();
    });
    d->watcher->addPath(d->dir.canonicalPath());
}

TranslationsModel::~TranslationsModel()
{
    // QCoreApplication keeps plain pointers to the translators, so they are uninstalled while the
    // private struct still owns them.
    removeTranslators();
}

void TranslationsModel::translationDirChanged(const QString& path)
{
    qDebug() << "Dir changed:" << path;
    reloadLocalFiles();
    // Selecting the language again loads its file anew, so a translator sees an edited PO file
    // without a restart.
    selectLanguage(selectedLanguage());
}

void TranslationsModel::reloadLocalFiles()
{
    // The map collects what should be listed now. It starts with the built-in language, so the
    // merge below does not remove that row.
    QMap<QString, Language> languages{{g_defaultLangCode, Language(g_defaultLangCode)}};
    // A translator's PO file is listed without the index too.
    const QString indexPath = d->dir.absoluteFilePath(indexFileName);
    if (QFileInfo::exists(indexPath)) {
        // A broken index is logged but does not stop the reload: the languages read before the
        // error stay in the map, and the local files are still added.
        if (const QString error = readIndex(indexPath, languages); !error.isEmpty())
            qCritical() << "Translations Download Failed:" << error;
    }

    const QFileInfoList files =
        d->dir.entryInfoList({QStringLiteral("tvs_*.qm"), QStringLiteral("*.po")}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& file : files) {
        // The complete suffix starts at the first dot, so "tvs_de.old.qm" has the suffix "old.qm"
        // and is passed over, although it matches the name filter.
        const QString suffix = file.completeSuffix();
        QString key;
        Language::FileType type;
        if (suffix == QLatin1String("qm")) {
            // Cuts off the "tvs_" prefix: "tvs_de" gives "de".
            key = file.baseName().mid(4);
            type = Language::FileType::QM;
        } else if (suffix == QLatin1String("po")) {
            key = file.baseName();
            type = Language::FileType::PO;
        } else {
            continue;
        }
        // With both a QM and a PO file for one key, the type that is greater in the enum wins. A
        // QM file whose key is not in the map is ignored; only a PO file can add a language by
        // itself.
        if (const auto found = languages.find(key); found != languages.end()) {
            found->localFileType = std::max(found->localFileType, type);
        } else if (type == Language::FileType::PO) {
            Language language(key);
            language.localFileType = type;
            languages.insert(key, language);
        }
    }

    // Brings the existing rows in line with the map. A row whose key is gone is removed, and the
    // same row number is then looked at again, since the next row has moved up into it. A row that
    // stays is updated in place and its key taken out of the map, so what remains in the map
    // afterwards is new.
    for (int row = 0; row < d->languages.size();) {
        Language& current = d->languages[row];
        const auto found = languages.find(current.key);
        if (found == languages.end()) {
            beginRemoveRows(QModelIndex(), row, row);
            d->languages.removeAt(row);
            endRemoveRows();
            continue;
        }
        const Language& fresh = *found;
        // untranslated need not be compared: total is the sum of the three counts, so a change in
        // untranslated alone shows up in total.
        if (current.fileName != fresh.fileName || current.fileSize != fresh.fileSize || current.fileSha1 != fresh.fileSha1 ||
            current.translated != fresh.translated || current.fuzzy != fresh.fuzzy || current.total != fresh.total ||
            current.localFileType != fresh.localFileType) {
            current.fileName = fresh.fileName;
            current.fileSize = fresh.fileSize;
            current.fileSha1 = fresh.fileSha1;
            current.translated = fresh.translated;
            current.untranslated = fresh.untranslated;
            current.fuzzy = fresh.fuzzy;
            current.total = fresh.total;
            current.localFileType = fresh.localFileType;
            emit dataChanged(index(row, 0), index(row, 0));
        }
        // fresh refers into the map, so the entry may be erased only after its values were copied.
        languages.erase(found);
        ++row;
    }
    // Without new languages the rows are already in order, and the views are spared a reset that
    // would lose their selection.
    if (languages.isEmpty())
        return;

    // The whole list is announced anew: the added rows are sorted in among the others.
    beginResetModel();
    for (const Language& language : std::as_const(languages))
        d->languages.append(language);
    const QString localeName = systemLocaleName();
    const QString systemLanguage = getSystemLanguage();
    // Puts the user's own language on top: with the system locale "de_AT", "de_AT" comes first,
    // then "de", then all others by name.
    const auto rank = [&](const Language& language) {
        if (language.key == localeName)
            return 0;
        return language.key == systemLanguage ? 1 : 2;
    };
    std::sort(d->languages.begin(), d->languages.end(), [&](const Language& a, const Language& b) {
        if (a.key == b.key)
            return false;
        const int rankA = rank(a);
        const int rankB = rank(b);
        if (rankA != rankB)
            return rankA < rankB;
        return a.languageName().toLower() < b.languageName().toLower();
    });
    endResetModel();
}

// Adds the languages of the index to the map and returns an error text, which is empty on success.
// Entries are inserted as they are read, so after an error the map may hold a part of them.
QString TranslationsModel::readIndex(const QString& path, QMap<QString, Language>& languages) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const auto document = Json::requireObject(file.readAll(), QStringLiteral("Document"));
    if (!document)
        return document.error();
    const auto fileType = Json::requireIsType<QString>(*document, QStringLiteral("file_type"));
    if (!fileType)
        return fileType.error();
    if (*fileType != QLatin1String("TVS-TRANSLATION-INDEX"))
        return QStringLiteral("index file is of unknown file type ") + *fileType;
    const auto version = Json::requireIsType<int>(*document, QStringLiteral("version"));
    if (!version)
        return version.error();
    if (*version > 2)
        return QStringLiteral("index file is of unknown format version %1").arg(*version);
    const auto members = Json::requireIsType<QJsonObject>(*document, QStringLiteral("languages"));
    if (!members)
        return members.error();

    for (auto it = members->constBegin(); it != members->constEnd(); ++it) {
        // The built-in language is already in the map and must not be given a file or counts by
        // the index.
        if (it.key() == g_defaultLangCode)
            continue;
        Language language(it.key());
        const auto object = Json::requireIsType<QJsonObject>(it.value(), QStringLiteral("Value"));
        // An entry of the wrong shape ends the reading with an error, whereas one with an unusable
        // key or file name is only skipped further down.
        if (!object)
            return object.error();
        // The three counts may be missing and are then 0; "file", "sha1" and "size" are required,
        // because a download depends on them.
        language.fuzzy = unsigned(object->value(QStringLiteral("fuzzy")).toInt(0));
        language.untranslated = unsigned(object->value(QStringLiteral("untranslated")).toInt(0));
        language.translated = unsigned(object->value(QStringLiteral("translated")).toInt(0));
        language.total = language.translated + language.untranslated + language.fuzzy;
        const auto fileName = Json::requireIsType<QString>(*object, QStringLiteral("file"));
        if (!fileName)
            return fileName.error();
        const auto sha1 = Json::requireIsType<QString>(*object, QStringLiteral("sha1"));
        if (!sha1)
            return sha1.error();
        const auto size = Json::requireIsType<int>(*object, QStringLiteral("size"));
        if (!size)
            return size.error();
        language.fileName = *fileName;
        language.fileSha1 = *sha1;
        language.fileSize = *size;
        // Checked before the language is listed, because the key later becomes part of a local
        // file name and the file name part of the download address.
        if (!isSafeKey(language.key) || !isSafeFileName(language.fileName)) {
            qWarning() << "Skipping the translation" << language.key << "with the file" << language.fileName;
            continue;
        }
        languages.insert(language.key, language);
    }
    return QString();
}

// Prepares a job for one file and returns it without starting it, so that the caller can connect
// its signals first. Returns null when there is no server address or no cache. The validator may
// be null; it is taken over in either case.
NetJob::Ptr TranslationsModel::startDownload(const QString& name,
                                             const QString& cachePath,
                                             const QString& file,
                                             Net::Validator* validator,
                                             qint64 size)
{
    Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    const QString base = environment ? environment->serviceAddresses().translationFilesUrl : QString();
    if (base.isEmpty() || !cache) {
        qDebug() << "Not downloading" << name << "- no translations server or download cache";
        // No request takes the validator over on this path, so it has to be deleted here.
        delete validator;
        return nullptr;
    }
    auto entry = cache->resolveEntry(cacheBase, cachePath);
    entry->stale = true;
    auto request = Net::Request::makeCached(QUrl(base + file), entry);
    if (validator)
        request->addValidator(validator);
    // The size known from the index gives the progress display a total from the beginning; the
    // index itself is requested with 0 and does without.
    if (size > 0)
        request->setProgress(request->getProgress(), size);
    auto job = makeShared<NetJob>(name, environment->network(), -1);
    job->addNetAction(request);
    job->setAskRetry(false);
    return job;
}

void TranslationsModel::downloadIndex()
{
    // A call while either job is running does nothing, and no signal is emitted for it.
    if (d->indexJob || d->translationJob)
        return;
    qDebug() << "Downloading Translations Index...";
    d->indexJob = startDownload(QStringLiteral("Translations Index"), indexFileName, indexFileName, nullptr, 0);
    if (!d->indexJob) {
        emit indexFetchFailed(tr("This build names no translations server."));
        return;
    }
    connect(d->indexJob.get(), &NetJob::failed, this, &TranslationsModel::indexFailed);
    connect(d->indexJob.get(), &NetJob::succeeded, this, &TranslationsModel::indexReceived);
    d->indexJob->start();
}

void TranslationsModel::indexReceived()
{
    qDebug() << "Got translations index!";
    // Cleared before indexFetched is emitted, so that a slot calling downloadIndex() is not turned
    // away because of the finished job.
    d->indexJob.reset();
    // Must come before the selection below, which can only find languages that are already in the
    // list.
    reloadLocalFiles();
    emit indexFetched();
    if (d->noLanguageSet) {
        const QString localeName = systemLocaleName();
        // Tries the full locale name first, such as "pt_BR", then the bare language "pt"; if that
        // is not listed either, selectLanguage() falls back to the built-in one.
        selectLanguage(findLanguage(localeName) != d->languages.cend() ? localeName : getSystemLanguage());
        // Stores the language that is really in force, which may be the fallback and not the one
        // asked for.
        if (d->settings)
            d->settings->set(QStringLiteral("Language"), selectedLanguage());
        d->noLanguageSet = false;
    }
    // The new index may name a newer file for the language in use, so it is fetched again.
    if (selectedLanguage() != g_defaultLangCode)
        updateLanguage(selectedLanguage());
}

void TranslationsModel::indexFailed(const QString& reason)
{
    qCritical() << "Translations Index Download Failed:" << reason;
    d->indexJob.reset();
    emit indexFetchFailed(reason);
}

void TranslationsModel::updateLanguage(const QString& key)
{
    if (key == g_defaultLangCode) {
        qWarning() << "Cannot update builtin language" << key;
        return;
    }
    if (findLanguage(key) == d->languages.cend()) {
        qWarning() << "Cannot update invalid language" << key;
        return;
    }
    downloadTranslation(key);
}

void TranslationsModel::downloadTranslation(const QString& key)
{
    // Only one translation is loaded at a time. The key waits until dlGood() or dlFailed() calls
    // downloadNext().
    if (d->translationJob) {
        d->nextDownload = key;
        return;
    }
    const auto language = findLanguageAsOptional(key);
    if (!language) {
        qWarning() << "Will not download an unknown translation" << key;
        return;
    }
    d->downloadingTranslation = key;
    // The checksum comes from the index, so a file that was damaged on the way or does not belong
    // to this index is rejected.
    auto* validator = new Net::ChecksumValidator(QCryptographicHash::Sha1, language->fileSha1);
    // The file is stored as "tvs_" plus the key plus ".qm", whatever its name on the server,
    // because reloadLocalFiles() and selectLanguage() look for that name.
    d->translationJob = startDownload(QStringLiteral("Translation for ") + key, QStringLiteral("tvs_") + key + QStringLiteral(".qm"),
                                      language->fileName, validator, language->fileSize);
    if (!d->translationJob)
        return;
    connect(d->translationJob.get(), &NetJob::succeeded, this, &TranslationsModel::dlGood);
    connect(d->translationJob.get(), &NetJob::failed, this, &TranslationsModel::dlFailed);
    d->translationJob->start();
}

void TranslationsModel::dlGood()
{
    qDebug() << "Got translation:" << d->downloadingTranslation;
    // The user may have chosen another language during the download; then the file is only kept
    // for later.
    if (d->downloadingTranslation == d->selectedLanguage)
        selectLanguage(d->selectedLanguage);
    // The job must be cleared before downloadNext(), or downloadTranslation() would take it for a
    // running one and put the key back in the waiting place.
    d->translationJob.reset();
    downloadNext();
}

void TranslationsModel::dlFailed(const QString& reason)
{
    qCritical() << "Translations Download Failed:" << reason;
    d->translationJob.reset();
    downloadNext();
}

void TranslationsModel::downloadNext()
{
    if (d->nextDownload.isEmpty())
        return;
    // Empties the waiting place before the download starts, so that the same key is not fetched
    // again when it ends.
    const QString next = std::exchange(d->nextDownload, QString());
    downloadTranslation(next);
}

void TranslationsModel::removeTranslators()
{
    // Each translator is uninstalled before it is deleted, so that the application is not left
    // with a dangling pointer. With none installed, nothing happens.
    if (d->appTranslator) {
        QCoreApplication::removeTranslator(d->appTranslator.get());
        d->appTranslator.reset();
    }
    if (d->qtTranslator) {
        QCoreApplication::removeTranslator(d->qtTranslator.get());
        d->qtTranslator.reset();
    }
}

// Puts the language into force and returns whether at least one of its translators could be
// installed; for the built-in language that is always true. An unknown key selects the built-in
// language instead.
bool TranslationsModel::selectLanguage(QString key)
{
    auto found = findLanguage(key);
    // An empty key means that no language has been chosen yet. This is noted for indexReceived(),
    // before the key is replaced by the built-in one below.
    if (key.isEmpty())
        d->noLanguageSet = true;
    if (found == d->languages.cend()) {
        qWarning() << "Selected invalid language" << key << ", defaulting to" << g_defaultLangCode;
        key = g_defaultLangCode;
        found = findLanguage(key);
    }
    // The old translators go first; otherwise texts missing from the new language would still
    // appear in the previous one.
    removeTranslators();
    applyLocale(key);
    if (key == g_defaultLangCode) {
        d->selectedLanguage = key;
        return true;
    }

    bool result = true;
    auto qtTranslator = std::make_unique<QTranslator>();
    // Qt's own texts, such as those of standard buttons, come from a separate file in Qt's
    // translations folder.
    if (qtTranslator->load(QStringLiteral("qt_") + key, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qDebug() << "Loading Qt Language File for" << key.toLocal8Bit().constData() << "...";
        if (QCoreApplication::installTranslator(qtTranslator.get()))
            d->qtTranslator = std::move(qtTranslator);
        else
            qCritical() << "Loading Qt Language File failed.";
    }
    result = bool(d->qtTranslator);

    // Installed after Qt's translator on purpose: Qt asks the translator installed last first, so
    // the program's own texts take precedence.
    std::unique_ptr<QTranslator> appTranslator;
    if (found->localFileType == Language::FileType::PO) {
        qDebug() << "Loading Application Language File for" << key.toLocal8Bit().constData() << "...";
        appTranslator = std::make_unique<POTranslator>(FS::PathCombine(d->dir.path(), key + QStringLiteral(".po")));
        // POTranslator reads its file in the constructor, and being empty is its way of reporting
        // that this failed.
        if (appTranslator->isEmpty()) {
            qCritical() << "Loading Application Language File failed.";
            appTranslator.reset();
        }
    } else if (found->localFileType == Language::FileType::QM) {
        appTranslator = std::make_unique<QTranslator>();
        if (appTranslator->load(QStringLiteral("tvs_") + key, d->dir.path()))
            qDebug() << "Loading Application Language File for" << key.toLocal8Bit().constData() << "...";
        else
            appTranslator.reset();
    }
    if (appTranslator) {
        if (QCoreApplication::installTranslator(appTranslator.get())) {
            d->appTranslator = std::move(appTranslator);
            // The program's own translation is enough for success, even if Qt's file was not
            // found.
            result = true;
        } else {
            qCritical() << "Installing Application Language File failed.";
        }
    }
    // The language counts as selected even when nothing could be loaded, so that dlGood()
    // recognises it and tries again once its file has arrived.
    d->selectedLanguage = key;
    return result;
}

QString TranslationsModel::selectedLanguage() const
{
    return d->selectedLanguage;
}

// Returns the end of the list for an unknown key. The iterator becomes invalid as soon as the list
// changes, so it must not be kept across reloadLocalFiles().
QList<TranslationsModel::Language>::const_iterator TranslationsModel::findLanguage(const QString& key) const
{
    return std::find_if(d->languages.cbegin(), d->languages.cend(), [&](const Language& language) { return language.key == key; });
}

// Returns a copy, which stays valid when the list is reloaded.
std::optional<TranslationsModel::Language> TranslationsModel::findLanguageAsOptional(const QString& key) const
{
    const auto found = findLanguage(key);
    if (found == d->languages.cend())
        return std::nullopt;
    return *found;
}

QModelIndex TranslationsModel::selectedIndex() const
{
    const auto found = findLanguage(d->selectedLanguage);
    if (found == d->languages.cend())
        return QModelIndex();
    return index(int(found - d->languages.cbegin()), 0);
}

void TranslationsModel::setUseSystemLocale(bool useSystemLocale)
{
    if (d->settings)
        d->settings->set(QStringLiteral("UseSystemLocale"), useSystemLocale);
    // Takes effect at once; the stored setting makes applyLocale() decide the same way at the next
    // change of language.
    QLocale::setDefault(useSystemLocale ? QLocale::system() : QLocale(d->selectedLanguage));
}

void TranslationsModel::applyLocale(const QString& key)
{
    // When the settings object is gone, the locale follows the language.
    const bool useSystemLocale = d->settings && d->settings->get(QStringLiteral("UseSystemLocale")).toBool();
    QLocale::setDefault(useSystemLocale ? QLocale::system() : QLocale(key));
}

int TranslationsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(d->languages.size());
}

int TranslationsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TranslationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->languages.size())
        return QVariant();
    const Language& language = d->languages.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return language.languageName();
            // One decimal and a literal percent sign: 75 is shown as "75.0%".
            return QStringLiteral("%1%").arg(double(language.percentTranslated()), 3, 'f', 1);
        case Qt::ToolTipRole:
            return tr("%1:\n%2 translated\n%3 fuzzy\n%4 total")
                .arg(language.key)
                .arg(language.translated)
                .arg(language.fuzzy)
                .arg(language.total);
        // The key, which is what selectLanguage() and updateLanguage() expect; the displayed name
        // would not be found by them.
        case Qt::UserRole:
            return language.key;
        default:
            return QVariant();
    }
}

QVariant TranslationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && (section == 0 || section == 1))
        return section == 0 ? tr("Language") : tr("Completeness");
    if (role == Qt::ToolTipRole && (section == 0 || section == 1))
        return section == 0 ? tr("The native language name.")
                            : tr("Completeness is the percentage of fully translated strings, not counting automatically guessed ones.");
    return QAbstractListModel::headerData(section, orientation, role);
}
