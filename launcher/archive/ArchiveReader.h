#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

struct archive;
struct archive_entry;

namespace TVSZip {

// One of libarchive's paired accessors of an entry's text fields (path name, link targets).
using EntryTextGetter = const char* (*)(archive_entry*);

// Frees an entry of one's own: a clone, or one made with archive_entry_new.
struct EntryFree {
    void operator()(archive_entry* entry) const;
};
using OwnedEntry = std::unique_ptr<archive_entry, EntryFree>;

// The entry's text field from its UTF-8 form, or, when that is missing or empty, its raw form in the
// local 8-bit encoding. Separators and "." or ".." segments are left as the archive has them.
QString decodeLibArchivePath(archive_entry* entry, EntryTextGetter utf8Getter, EntryTextGetter rawGetter);

// Walks, lists and reads the entries of any archive libarchive understands. Every walk opens the
// archive anew, so one reader can be walked any number of times.
class ArchiveReader {
public:
    // Entries read whole into memory (metadata, icons) stop at this size unless a caller asks for more.
    static constexpr qsizetype DefaultReadLimit = 64 * 1024 * 1024;

    // An open read handle and its current entry.
    class File {
    public:
        File();
        virtual ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;

        // libarchive's result of reading the next header into the current entry.
        int readNextHeader();
        std::expected<void, QString> skip();
        // libarchive's error text of the handle; may be null.
        const char* error();
        bool isFile();
        // The current entry's data; fails rather than holding more than maxSize bytes.
        std::expected<QByteArray, QString> readAll(qsizetype maxSize = DefaultReadLimit);
        QDateTime dateTime();
        QString filename();

        // Writes the current entry into out (a disk writer or a zip writer), renamed to targetName
        // when that is not empty. With a root folder, an entry carrying a link is refused when it or its
        // target lies outside the root. notBlock appends data as a stream (zip writers); disk writers
        // take blocks at their offsets. On failure the entry may be partly written: the caller removes it.
        std::expected<void, QString> writeFile(archive* out, const QString& targetName, const std::optional<QString>& root, bool notBlock);
        std::expected<void, QString> writeFile(archive* out, const QString& targetName, bool notBlock = false);
        // writeFile in two steps, for callers that must know whether anything reached out: the header
        // of any entry, also one kept from earlier in the walk (renaming and the root check included; a
        // refused entry touches nothing), then the current entry's data and the end of the entry. An
        // entry without data ends with finishEntry instead.
        // Gives the entry the name targetName; with a root folder, a relative hard link target is
        // taken below the root. For an entry of one's own or the walk's current one.
        static void rename(archive_entry* entry, const QString& targetName, const std::optional<QString>& root);
        static std::expected<void, QString> writeHeader(archive* out,
                                                        archive_entry* entry,
                                                        const QString& targetName,
                                                        const std::optional<QString>& root);
        std::expected<void, QString> writeData(archive* out, bool notBlock);
        static std::expected<void, QString> finishEntry(archive* out);

        archive* handle() const { return m_archive; }
        archive_entry* entry() const { return m_entry; }

    private:
        friend class ArchiveReader;
        archive* m_archive = nullptr;
        archive_entry* m_entry = nullptr;
    };

    // Returns false to go on, true to stop the walk with success, or an error to stop it with that message.
    using StopCallback = std::function<std::expected<bool, QString>(File*)>;
    // Returns success to go on, or an error to stop the walk with that message.
    using WalkCallback = std::function<std::expected<void, QString>(File*)>;

    // What the file is read as: any archive libarchive knows, or only a zip (a jar is one), which spares
    // every other format's guess at each file.
    enum class Format { Any, Zip };

    explicit ArchiveReader(QString archivePath, Format format = Format::Any);
    virtual ~ArchiveReader();

    QString getZipName() const { return m_archivePath; }

    std::expected<void, QString> parse(const StopCallback& callback);
    std::expected<void, QString> parse(const WalkCallback& callback);

    // Appends the entry names (only regular files when onlyFiles) to the name list.
    std::expected<void, QString> collectFiles(bool onlyFiles = true);
    QStringList getFiles() const { return m_fileNames; }
    // Whether the collected names hold path or something below it, in any letter case.
    bool exists(const QString& path) const;

    // A handle positioned on the entry named exactly path, its data not yet read.
    std::expected<std::unique_ptr<File>, QString> goToFile(const QString& path);
    std::expected<QByteArray, QString> readFile(const QString& path, qsizetype maxSize = DefaultReadLimit);

private:
    std::expected<std::unique_ptr<File>, QString> openArchive() const;

    QString m_archivePath;
    Format m_format;
    size_t m_blockSize = 10240;
    QStringList m_fileNames;
};

}  // namespace TVSZip
