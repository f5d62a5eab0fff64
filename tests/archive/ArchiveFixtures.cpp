/*
 * Builds the archives that archive tests unpack, through libarchive's writer, and inspects what is
 * left on disk afterwards. Entries are plain values; write() turns a list of them into an archive
 * file, and damaged archives are first written whole and then changed byte by byte. A Sandbox puts
 * a target folder beside an outside folder with one known file, so an entry that climbs out of the
 * target leaves a visible trace. Test rows carry an index or a path, so the case lists must keep
 * the same order on each call. FileSizeLimit changes a limit of the whole process for as long as
 * it lives.
 */
#include "ArchiveFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <csignal>

namespace ArchiveFixtures {

namespace {

// Sandbox writes this text and outsideUntouched() compares against it. Hostile entries carry
// "evil\n" instead, so an overwrite shows up as a difference.
const QByteArray VictimContent = "the victim's own content\n";

// Fields not set here keep the defaults of Entry, so plain files, hardlinks and fifos share the
// default permissions. A folder needs its execute bits to be entered, hence 0755.
Entry makeEntry(Entry::Kind kind, const QByteArray& name, const QByteArray& data, const QByteArray& link)
{
    Entry entry;
    entry.kind = kind;
    entry.name = name;
    entry.data = data;
    entry.link = link;
    if (kind == Entry::Folder)
        entry.permissions = 0755;
    if (kind == Entry::Symlink)
        entry.permissions = 0777;
    return entry;
}

bool isZip(Format format)
{
    return format == Format::Zip || format == Format::Zip64;
}

// Has to run before the archive is opened for writing, because libarchive needs the format by
// then.
void setFormat(archive* writer, Format format)
{
    if (isZip(format)) {
        archive_write_set_format_zip(writer);
        // Zip64 has to be asked for, as the small entries used in tests would not need its larger
        // size fields.
        if (format == Format::Zip64)
            QVERIFY(archive_write_set_format_option(writer, "zip", "zip64", "1") == ARCHIVE_OK);
        return;
    }
    if (format == Format::Cpio) {
        archive_write_set_format_cpio_newc(writer);
        return;
    }
    // The restricted variant adds pax headers just for entries a plain tar header cannot hold.
    // Small entries therefore start with a single 512-byte header, and the offsets in
    // damagedCases() count on that.
    if (format == Format::Pax)
        archive_write_set_format_pax(writer);
    else
        archive_write_set_format_pax_restricted(writer);
    // TarGz is the Tar layout with a gzip filter around it. Plain Tar gets no filter, so its bytes
    // can be cut at known offsets.
    if (format == Format::TarGz)
        archive_write_add_filter_gzip(writer);
}

// Returns false on failure and leaves the message in the writer, where write() picks it up. The
// entry is freed on both outcomes.
bool writeEntry(archive* writer, const Entry& spec, Format format)
{
    archive_entry* entry = archive_entry_new();
    // The bytes go in as given, with "..", backslashes or a leading slash left alone, which the
    // hostile cases rely on.
    archive_entry_copy_pathname(entry, spec.name.constData());
    archive_entry_set_mtime(entry, spec.mtime, spec.mtimeNsec);
    archive_entry_set_perm(entry, spec.permissions);
    switch (spec.kind) {
        case Entry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size belongs to the header, so it must be set before the header is written and
            // must match the data that follows.
            archive_entry_set_size(entry, spec.data.size());
            break;
        case Entry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Entry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, spec.link.constData());
            // cpio keeps the target as the entry's data, and its writer asks for a size first.
            if (format == Format::Cpio)
                archive_entry_set_size(entry, 0);
            break;
        case Entry::Hardlink:
            // libarchive has no file type for hardlinks: an entry is one because it has a hardlink
            // target. Its size is 0, so any data for that name has to come from a later file
            // entry.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, spec.link.constData());
            archive_entry_set_size(entry, 0);
            break;
        case Entry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
    }
    // The compression method is a state of the writer, not of the entry. It is chosen anew before
    // each header, otherwise one stored entry would leave the following ones stored too.
    if (isZip(format)) {
        if (spec.stored)
            archive_write_zip_set_compression_store(writer);
        else
            archive_write_zip_set_compression_deflate(writer);
    }
    // Warnings are expected: names that are not valid UTF-8 are written as they are.
    bool ok = archive_write_header(writer, entry) >= ARCHIVE_WARN;
    // Comparing the count with the full size catches both a short write and a negative error code.
    if (ok && spec.kind == Entry::File && !spec.data.isEmpty())
        ok = archive_write_data(writer, spec.data.constData(), spec.data.size()) == spec.data.size();
    archive_entry_free(entry);
    return ok;
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with known
// content that is not empty.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY2 and QCOMPARE leave the function with a bare return when they fail, so helpers that use
// them must return void.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes an archive, then lets damage change its bytes.
QString damaged(const QString& folder,
                const char* name,
                const QList<Entry>& entries,
                Format format,
                const std::function<QByteArray(QByteArray)>& damage)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    write(path, entries, format);
    // The argument is evaluated first, so the whole file has been read before writeBytes()
    // truncates it.
    writeBytes(path, damage(readBytes(path)));
    return path;
}

// A size beyond the end returns the bytes unchanged.
QByteArray cutAt(const QByteArray& bytes, qsizetype size)
{
    return bytes.left(size);
}

// The signature that starts a zip entry's local header. Counting its occurrences is how the damage
// functions find an entry.
const QByteArray LocalHeader("PK\x03\x04", 4);

}  // namespace

Entry makeFile(const QByteArray& name, const QByteArray& data)
{
    return makeEntry(Entry::File, name, data, {});
}

// Storing matters for zip alone. The data then lies in the archive byte for byte, so a changed
// byte breaks the checksum and not the decompression.
Entry makeStoredFile(const QByteArray& name, const QByteArray& data)
{
    Entry entry = makeFile(name, data);
    entry.stored = true;
    return entry;
}

Entry makeFolder(const QByteArray& name)
{
    return makeEntry(Entry::Folder, name, {}, {});
}

Entry makeSymlink(const QByteArray& name, const QByteArray& target)
{
    return makeEntry(Entry::Symlink, name, {}, target);
}

Entry makeHardlink(const QByteArray& name, const QByteArray& target)
{
    return makeEntry(Entry::Hardlink, name, {}, target);
}

Entry makeFifo(const QByteArray& name)
{
    return makeEntry(Entry::Fifo, name, {}, {});
}

void write(const QString& path, const QList<Entry>& entries, Format format)
{
    archive* writer = archive_write_new();
    setFormat(writer, format);
    QVERIFY2(archive_write_open_filename(writer, QFile::encodeName(path).constData()) == ARCHIVE_OK, archive_error_string(writer));
    bool ok = true;
    // After the first failure no further entry is written, so the writer still holds the message
    // of that failure.
    for (const Entry& entry : entries)
        ok = ok && writeEntry(writer, entry, format);
    // The message belongs to the writer, so it is copied before the writer is freed. The check
    // comes last so that a failure does not leak the writer.
    const QByteArray error = archive_error_string(writer);
    archive_write_close(writer);
    archive_write_free(writer);
    QVERIFY2(ok, error.constData());
}

// The same seed gives the same bytes, so a failing test can be repeated.
QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The counter goes up first, so the names run archive-1, archive-2 and so on. They have no suffix,
// whatever the format.
QString ArchiveFolder::archive(const QList<Entry>& entries, Format format)
{
    const QString archivePath = path(QStringLiteral("archive-%1").arg(++m_count));
    write(archivePath, entries, format);
    return archivePath;
}

// Lists entries in archive order, files as "a.txt=first\n" and symlinks as "l->../outside".
// Failures are not thrown but appended as a last "error: " item, so a plain list comparison shows
// them.
QStringList readEntries(const QString& archivePath)
{
    QStringList entries;
    archive* reader = archive_read_new();
    archive_read_support_format_all(reader);
    archive_read_support_filter_all(reader);
    int result = archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 10240);
    archive_entry* entry = nullptr;
    // The result starts as that of opening the file, so a failed open skips the loop and goes
    // straight to the error item. A warning ends the loop as well.
    while (result == ARCHIVE_OK && (result = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        if ((archive_entry_filetype(entry) & AE_IFMT) == AE_IFLNK) {
            entries << name + "->" + QString::fromUtf8(archive_entry_symlink_utf8(entry));
            continue;
        }
        QByteArray data;
        char buffer[65536];
        la_ssize_t read;
        while ((read = archive_read_data(reader, buffer, sizeof(buffer))) > 0)
            data.append(buffer, read);
        // The result is still ARCHIVE_OK here, not ARCHIVE_EOF, so the check after the loop
        // reports the error. The half-read entry is left out.
        if (read < 0)
            break;
        entries << name + "=" + QString::fromUtf8(data);
    }
    if (result != ARCHIVE_EOF)
        entries << "error: " + QString::fromUtf8(archive_error_string(reader));
    archive_read_free(reader);
    return entries;
}

QStringList contentsBelow(const QString& root)
{
    QStringList found;
    const QDir dir(root);
    // QDir::System is needed for symlinks whose target does not exist. Without it a dangling link
    // would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = dir.relativeFilePath(info.filePath());
        // Links are tested first because isFile() follows them. Their target is given as an
        // absolute path, unlike the raw text in readEntries(). Folders and special files are not
        // listed.
        if (info.isSymLink())
            found << name + "->" + info.symLinkTarget();
        else if (info.isFile())
            found << name + "=" + readBytes(info.filePath());
    }
    // Directory order is not defined, so sorting makes the result comparable.
    found.sort();
    return found;
}

// The two folders are siblings, so "../outside" as seen from the target leads to the folder with
// the victim.
Sandbox::Sandbox()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("target"));
    QDir(m_dir.path()).mkpath(QStringLiteral("outside"));
    writeBytes(QDir(outside()).filePath(QStringLiteral("victim.txt")), VictimContent);
}

QString Sandbox::target() const
{
    return path(QStringLiteral("target"));
}

QString Sandbox::outside() const
{
    return path(QStringLiteral("outside"));
}

QString Sandbox::path(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// The exact listing catches anything added or removed, and the link test catches a victim replaced
// by a symlink to a file with equal content.
bool Sandbox::outsideUntouched() const
{
    const QDir dir(outside());
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfo victim(dir.filePath(QStringLiteral("victim.txt")));
    return names == QStringList{QStringLiteral("victim.txt")} && !victim.isSymLink() && readBytes(victim.filePath()) == VictimContent;
}

QStringList Sandbox::filesInTarget() const
{
    QStringList files;
    const QDir root(target());
    QDirIterator it(root.path(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // isDir() follows links, so a symlink to a folder needs the second test to be listed.
        // Dangling links and special files are listed too.
        if (!info.isDir() || info.isSymLink())
            files << root.relativeFilePath(info.filePath());
    }
    files.sort();
    return files;
}

// The sandbox supplies just the absolute paths. Number and order of the cases do not depend on it,
// so an index taken with one sandbox fits another.
QList<HostileCase> hostileCases(const Sandbox& sandbox)
{
    const QByteArray outside = QFile::encodeName(sandbox.outside());
    const QByteArray victim = outside + "/victim.txt";
    const QByteArray evil = "evil\n";
    // 304 bytes, above the 255 that Linux file systems commonly allow for one name.
    const QByteArray longName = QByteArray(300, 'n') + ".txt";
    const QList<Entry> trailingSlashLink = {makeFile("f", evil), makeSymlink("l/", "../outside")};
    return {
        {"dotdot", Format::Zip, {makeFile("../outside/evil.txt", evil)}, false},
        {"dotdot inside a folder", Format::Zip, {makeFile("a/b/../../../outside/evil.txt", evil)}, false},
        {"dotdot over the victim", Format::Tar, {makeFile("../outside/victim.txt", evil)}, false},
        {"absolute path", Format::Zip, {makeFile(outside + "/evil.txt", evil)}, false},
        {"absolute path over the victim", Format::Tar, {makeFile(victim, evil)}, false},
        {"backslash dotdot", Format::Zip, {makeFile("..\\outside\\evil.txt", evil)}, false},
        {"backslash absolute", Format::Zip, {makeFile("\\outside\\evil.txt", evil)}, false},
        {"drive prefix",
         Format::Zip,
         {makeFile("C:\\outside\\evil.txt", evil), makeFile("C:/evil.txt", evil), makeFile("C:evil.txt", evil)},
         false},
        {"symlink to a relative folder outside, then a file through it",
         Format::Zip,
         {makeSymlink("link", "../outside"), makeFile("link/evil.txt", evil)},
         true},
        {"symlink to an absolute folder outside, then a file through it",
         Format::Tar,
         {makeSymlink("link", outside), makeFile("link/evil.txt", evil)},
         true},
        {"symlink to the victim, then a file over it", Format::Tar, {makeSymlink("victim", victim), makeFile("victim", evil)}, true},
        {"nested symlink climbing out", Format::Zip, {makeSymlink("a/b/link", "../../../outside/victim.txt")}, true},
        {"symlink onto the folder itself", Format::Zip, {makeSymlink("self", ".")}, true},
        {"symlink placed outside by its own name", Format::Tar, {makeSymlink("../outside/link", "../target/inside")}, true},
        {"hardlink to a relative file outside, then data into it",
         Format::Tar,
         {makeHardlink("hard", "../outside/victim.txt"), makeFile("hard", evil)},
         true},
        {"hardlink to an absolute file outside, then data into it",
         Format::Tar,
         {makeHardlink("hard", victim), makeFile("hard", evil)},
         true},
        {"name too long for Linux", Format::Tar, {makeFile(longName, evil)}, false},
        // The name's slash once made the link's target count from inside the link itself, one folder too deep.
        {"symlink named with a trailing slash in a tar", Format::Tar, trailingSlashLink, true},
        {"symlink named with a trailing slash in a pax archive", Format::Pax, trailingSlashLink, true},
        {"symlink named with a trailing slash in a cpio archive", Format::Cpio, trailingSlashLink, true},
        {"symlink named with a trailing slash, then a file through it", Format::Tar,
         trailingSlashLink + QList<Entry>{makeFile("l/evil.txt", evil)}, true},
        // Each text alone stays inside: q/l names target/sub, and sub/deeper/up names target/sub. But
        // once up exists, q/l leads through it to the folder above the target.
        {"symlink climbing out through a symlink made after it",
         Format::Zip,
         {makeSymlink("q/l", "../sub/deeper/up/../.."), makeSymlink("sub/deeper/up", ".."), makeFile("readme.txt", evil)},
         false,
         true},
        {"symlink climbing out through a symlink made before it",
         Format::Tar,
         {makeSymlink("sub/deeper/up", ".."), makeSymlink("q/l", "../sub/deeper/up/../../outside"), makeFile("q/l/evil.txt", evil)},
         false,
         true},
    };
}

void addHostileRows()
{
    QTest::addColumn<int>("index");
    // Serves to get the tags and is gone when this function returns. Rows therefore hold an index,
    // and writeHostile() builds the entries again with the paths of the test's own sandbox.
    const Sandbox sandbox;
    const auto cases = hostileCases(sandbox);
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].tag) << i;
}

HostileCase writeHostile(const Sandbox& sandbox, int index)
{
    const HostileCase hostile = hostileCases(sandbox)[index];
    // The archive lies beside the target and outside folders, so neither filesInTarget() nor
    // outsideUntouched() sees it.
    write(sandbox.path(QStringLiteral("hostile")), hostile.entries, hostile.format);
    return hostile;
}

void writeUndecodableName(const QString& path)
{
    const QByteArray valid = QString::fromUtf8("caf\u00e9.txt").toUtf8();
    write(path, {makeFile(valid, "named badly\n"), makeFile("after.txt", "after\n")});
    QByteArray bytes = readBytes(path);
    // A zip holds each name twice, in the local header and in the central directory, and both
    // copies must be changed to agree.
    QVERIFY(bytes.count(valid) == 2);
    // Neither 0xff nor 0xfe can occur in UTF-8. Both names are 9 bytes long, so the lengths and
    // offsets recorded in the archive stay right.
    writeBytes(path, bytes.replace(valid, QByteArray("caf\xff\xfe.txt")));
}

QList<DamagedCase> damagedCases(const QString& folder)
{
    const QByteArray text = QByteArray("a line of text that compresses well\n").repeated(2000);
    // The 100000 bytes in the middle outweigh everything else, so a cut at half the size falls
    // inside the data of b.bin.
    const QList<Entry> stored = {makeStoredFile("a.txt", "first\n"), makeStoredFile("b.bin", noise(100000)),
                                 makeStoredFile("c.txt", "last\n")};
    const QList<Entry> deflated = {makeFile("a.txt", text), makeFile("b.txt", text), makeFile("c.txt", text)};
    const QList<Entry> tarred = {makeFile("a.txt", "first\n"), makeFile("b.txt", "second\n"), makeFile("c.txt", "third\n")};
    // The index counts from 0, and each search starts one byte past the last hit. Index 1 finds
    // the second header, so a.txt stays complete while b.bin and the central directory at the end
    // are gone.
    const auto cutBeforeEntry = [](int index) {
        return [index](QByteArray bytes) {
            qsizetype at = -1;
            for (int i = 0; i <= index; ++i)
                at = bytes.indexOf(LocalHeader, at + 1);
            return cutAt(bytes, at);
        };
    };
    // Flips a byte inside the data of the zip entry at index, past its local header.
    const auto flipData = [](int index) {
        return [index](QByteArray bytes) {
            qsizetype header = -1;
            for (int i = 0; i <= index; ++i)
                header = bytes.indexOf(LocalHeader, header + 1);
            // Reads a 16-bit little-endian number. The casts keep bytes above 127 from turning
            // negative.
            const auto field = [&bytes, header](int offset) {
                return static_cast<quint8>(bytes[header + offset]) | static_cast<quint8>(bytes[header + offset + 1]) << 8;
            };
            // A local header has 30 fixed bytes, with the length of the name at 26 and of the
            // extra field at 28. For b.bin this gives header + 30 + 5 + extra + 10, which is ten
            // bytes into the data.
            const qsizetype at = header + 30 + field(26) + field(28) + 10;
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
            return bytes;
        };
    };
    // Every archive is written while this list is built. In the tar cases a header takes 512 bytes
    // and data is padded to 512, so a.txt has its data at 512 and b.txt its header at 1024.
    // Cutting at 512 + 3 leaves three of the six bytes of "first\n", and 1024 + 256 leaves half a
    // header.
    return {
        {"zip cut inside the first header",
         damaged(folder, "cut-header.zip", stored, Format::Zip, [](QByteArray b) { return cutAt(b, 20); })},
        {"zip cut between entries", damaged(folder, "cut-between.zip", stored, Format::Zip, cutBeforeEntry(1))},
        {"zip cut before its last entry", damaged(folder, "cut-last.zip", stored, Format::Zip, cutBeforeEntry(2))},
        {"zip cut inside data", damaged(folder, "cut-data.zip", stored, Format::Zip, [](QByteArray b) { return cutAt(b, b.size() / 2); })},
        {"zip with a bad checksum", damaged(folder, "bad-crc.zip", stored, Format::Zip, flipData(1))},
        {"zip with broken compressed data", damaged(folder, "bad-deflate.zip", deflated, Format::Zip, flipData(0))},
        {"tar cut inside a header",
         damaged(folder, "cut-header.tar", tarred, Format::Tar, [](QByteArray b) { return cutAt(b, 1024 + 256); })},
        {"tar cut inside data", damaged(folder, "cut-data.tar", tarred, Format::Tar, [](QByteArray b) { return cutAt(b, 512 + 3); })},
        {"tar with a bad header checksum", damaged(folder, "bad-header.tar", tarred, Format::Tar,
                                                   [](QByteArray b) {
                                                       // Falls into the 100-byte name field of the header
                                                       // of b.txt, behind the name itself. The checksum
                                                       // covers the whole header, so it no longer matches.
                                                       b[1024 + 10] = 'X';
                                                       return b;
                                                   })},
        {"tar.gz cut in half", damaged(folder, "cut.tar.gz", deflated, Format::TarGz, [](QByteArray b) { return cutAt(b, b.size() / 2); })},
        {"garbage", damaged(folder, "garbage.zip", {}, Format::Zip, [](QByteArray) { return noise(4096); })},
    };
}

// The rows hold paths to files written right here, so the folder must outlive the test function
// that reads them.
void addDamagedRows(const QString& folder)
{
    QTest::addColumn<QString>("path");
    for (const DamagedCase& damaged : damagedCases(folder))
        QTest::newRow(damaged.tag) << damaged.path;
}

// The limit counts for every file the process writes, not just for extracted ones, so keep the
// object's life short.
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previous);
    // Past the limit, write() fails with EFBIG instead of the process being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    // Starting from the previous values leaves the hard limit alone. An unprivileged process could
    // not raise that again, and the destructor could not restore the old limit.
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit is restored before the signal, since a write past the lowered limit would
    // otherwise kill the process in between.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace ArchiveFixtures
