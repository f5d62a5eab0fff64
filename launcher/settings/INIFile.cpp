/*
 * Loads a settings file into the map and writes the map back as Qt INI text. Loading decodes and
 * parses the bytes through INIText, then takes the values of a current file as they are, converts
 * those of an older version, or hands text without a version key to loadLineFormat. Converted maps
 * get the current version, so that a later load does not convert them again. Saving lets QSettings
 * format the map in a scratch file, puts the remembered comment blocks back and only then writes
 * the target.
 */
#include "settings/INIFile.h"

#include "filesystem/FileIO.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>
#include <utility>

namespace {

const QString configVersionKey = QStringLiteral("ConfigVersion");
const QString currentVersion = QStringLiteral("1.3");

// Older files quoted values that held list separators.
bool isQuotedList(const QString& text)
{
    // A lone quote character holds no separator, so text that passes has at least three characters
    // and withoutQuotes can cut one from each end.
    const bool hasSeparator = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('=')) || text.contains(QLatin1Char(','));
    return hasSeparator && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
}

QString withoutQuotes(const QString& text)
{
    return text.mid(1, text.size() - 2);
}

bool isWindowGeometryKey(const QString& key)
{
    static const QStringList keys{
        QStringLiteral("MainWindowState"),        QStringLiteral("MainWindowGeometry"), QStringLiteral("ConsoleWindowState"),
        QStringLiteral("ConsoleWindowGeometry"),  QStringLiteral("PagedGeometry"),      QStringLiteral("NewInstanceGeometry"),
        QStringLiteral("ModDownloadGeometry"),    QStringLiteral("RPDownloadGeometry"), QStringLiteral("TPDownloadGeometry"),
        QStringLiteral("ShaderDownloadGeometry"),
    };
    return keys.contains(key);
}

// Brings a value of an older file to the form the current code stores.
QVariant migrateValue(const QString& key, const QVariant& value)
{
    // The bytes become Base64 text: abc turns into YWJj. A second run would encode the result
    // again, so a converted map must carry the current version.
    if (key.startsWith(QLatin1String("UI/")) && key.endsWith(QLatin1String("_Page/Columns")))
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (isWindowGeometryKey(key))
        return QString::fromUtf8(value.toByteArray());
    if (key == QLatin1String("linkedInstances"))
        return Json::fromStringList(value.toStringList());
    if (key == QLatin1String("Env"))
        return Json::fromMap(value.toMap());
    return value;
}

QString unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // A backslash takes the next character with it: \n gives a line end, \t a tab, and any other
    // character stands for itself, so two backslashes give one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            result.append(c);
            continue;
        }
        if (++i == text.size())
            break;  // a trailing backslash is dropped
        const QChar next = text.at(i);
        if (next == QLatin1Char('n'))
            result.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            result.append(QLatin1Char('\t'));
        else
            result.append(next);
    }
    return result;
}

// One line of the line format: key=value. A '#' or ';' inside the value is text: hand-written notes
// and arguments hold them, and only a line that begins with one is a comment.
std::optional<std::pair<QString, QString>> parseLine(const QString& line)
{
    // Only the first '=' separates: a=b=c gives the key a and the value b=c.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    // Trimming comes before unescaping, so a tab written as \t at the end of a value survives.
    QString value = unescape(line.mid(equals + 1).trimmed());
    if (isQuotedList(value))
        value = withoutQuotes(value);
    return std::make_pair(line.left(equals).trimmed(), value);
}

// QSettings writes no comments: each block goes back above the key it was written over, or to the end
// when that key is gone.
QString withComments(const QString& written, const QList<INIText::Comment>& comments)
{
    // Text that ends in a line end splits into a last empty string. It is taken off so that blocks
    // added at the end follow the last real line, and the line end returns when joining.
    QStringList lines = written.split(QLatin1Char('\n'));
    const bool endsWithNewline = !lines.isEmpty() && lines.last().isEmpty();
    if (endsWithNewline)
        lines.removeLast();
    QList<bool> placed(comments.size(), false);
    QStringList result;
    QString section;
    for (const QString& line : std::as_const(lines)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = INIText::sectionPrefix(QStringView(line).sliced(1, line.size() - 2));
        } else if (equals > 0) {
            // Comments are stored under the full key, so the written one is rebuilt first: name
            // under [UI] becomes UI/name.
            const QString key = section + INIText::unescapedKey(QStringView(line).first(equals));
            // The loop runs on after a match: a key that occurred twice in the loaded file can
            // have two blocks, and both go above its single written line in their old order.
            for (qsizetype i = 0; i < comments.size(); ++i) {
                if (!placed[i] && comments[i].beforeKey == key) {
                    result << comments[i].lines;
                    placed[i] = true;
                }
            }
        }
        result << line;
    }
    // Blocks from the end of the loaded file have an empty key, which no written line matches, so
    // they arrive here too.
    for (qsizetype i = 0; i < comments.size(); ++i) {
        if (!placed[i])
            result << comments[i].lines;
    }
    return result.join(QLatin1Char('\n')) + (endsWithNewline ? QStringLiteral("\n") : QString());
}

}  // namespace

bool INIFile::loadFile(const QString& fileName)
{
    // Asked only after a failed read: thousands of instance files are loaded at start-up.
    const auto bytes = FS::read(fileName);
    if (!bytes) {
        if (QFileInfo::exists(fileName))
            qCritical() << "An access error occurred while loading INI file" << fileName;
        return false;
    }
    // Parsed anew at every load: QSettings answers a second read of an unchanged path from its first parse.
    const auto text = INIText::decode(*bytes);
    // A decoding error is passed on as a parse error, so one check covers both and text is known
    // to be set after it.
    const auto parsed = text ? INIText::readQtFormat(*text) : std::unexpected(text.error());
    if (!parsed) {
        qCritical() << "A format error occurred while loading INI file" << fileName << "(is the file malformed or corrupted?)";
        return false;
    }
    const QMap<QString, QVariant>& values = parsed->values();
    // Without a version key the result of the Qt parse is dropped and the same text is read again
    // line by line.
    if (!values.contains(configVersionKey))
        return loadLineFormat(*text);
    for (const QString& key : parsed->skipped())
        qWarning() << "Skipped the stored object under" << key << "in INI file" << fileName;

    const QString version = values.value(configVersionKey).toString();
    const bool migrate = version == QLatin1String("1.1") || version == QLatin1String("1.2");
    const bool unquote = version == QLatin1String("1.1");
    // A first load of a current file takes the values as they are, shared rather than copied.
    if (isEmpty() && !migrate) {
        // Assigns just the inherited map, so the comments are set separately. No unquoting is
        // missed here, since version 1.1 also sets migrate.
        QMap<QString, QVariant>::operator=(values);
        m_comments = parsed->comments();
        return true;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QVariant value = migrate ? migrateValue(it.key(), it.value()) : it.value();
        // A 1.1 value whose text is "a;b" with the quotes included becomes a;b, while quoted text
        // without a separator keeps its quotes.
        if (unquote && isQuotedList(value.toString()))
            value = withoutQuotes(value.toString());
        insert(it.key(), value);
    }
    // Must follow the loop, which has just inserted the file's old version. If 1.2 stayed,
    // saveFile would keep it and the next load would encode the column values a second time.
    if (migrate)
        insert(configVersionKey, currentVersion);
    m_comments = parsed->comments();
    return true;
}

bool INIFile::loadLineFormat(const QString& text)
{
    // Entries are gathered here before they reach the map; when a key occurs twice, the later line
    // wins.
    INIText lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        if (line.trimmed().startsWith(QLatin1Char('#')) || line.trimmed().startsWith(QLatin1Char(';')))
            lines.addComment(line.trimmed());
        else if (auto entry = parseLine(line))
            lines.addValue(entry->first, entry->second);
    }
    lines.finish();
    for (auto it = lines.values().cbegin(); it != lines.values().cend(); ++it)
        insert(it.key(), migrateValue(it.key(), it.value()));
    insert(configVersionKey, currentVersion);
    m_comments = lines.comments();
    // Nothing fails on this path: lines without '=' that are no comments are passed over, and
    // empty text adds just the version key.
    return true;
}

// Goes through a temporary file so that both overloads share one loader. Closing does not delete a
// QTemporaryFile, so its name stays readable until remove.
bool INIFile::loadFile(const QByteArray& data)
{
    QTemporaryFile file;
    if (!file.open())
        return false;
    file.write(data);
    file.flush();
    file.close();
    const bool loaded = loadFile(file.fileName());
    file.remove();
    return loaded;
}

bool INIFile::saveFile(const QString& fileName)
{
    if (!contains(configVersionKey))
        insert(configVersionKey, currentVersion);

    // The whole text is built before the target is touched, so a formatting failure leaves the
    // existing file as it was.
    auto written = qtFormat();
    if (written && !m_comments.isEmpty())
        written = withComments(QString::fromUtf8(*written), m_comments).toUtf8();
    if (written && !FS::write(fileName, *written))
        written = std::unexpected(QSettings::AccessError);
    if (written)
        return true;
    // qtFormat never returns NoError as an error; the case is listed to cover the whole
    // enumeration.
    switch (written.error()) {
        case QSettings::NoError:
        case QSettings::AccessError:
            qCritical() << "An access error occurred while saving INI file" << fileName << "(is the file read-only?)";
            return false;
        case QSettings::FormatError:
            qCritical() << "A format error occurred while saving INI file" << fileName << "(this shouldn't be possible!)";
            return false;
    }
    return false;
}

std::expected<QByteArray, QSettings::Status> INIFile::qtFormat() const
{
    // A file of its own: opened on the target, QSettings would first read what is there, stored objects included.
    QTemporaryFile scratch;
    if (!scratch.open())
        return std::unexpected(QSettings::AccessError);
    // Closed but not deleted: QSettings opens the file by name, and scratch must live until the
    // bytes are read back.
    scratch.close();
    {
        QSettings file(scratch.fileName(), QSettings::IniFormat);
        file.setFallbacksEnabled(false);
        for (auto it = cbegin(); it != cend(); ++it)
            file.setValue(it.key(), it.value());
        // Forces the values out to the file now, so that status also reports a failed write and
        // the read below finds the complete text.
        file.sync();
        if (file.status() != QSettings::NoError)
            return std::unexpected(file.status());
    }
    auto bytes = FS::read(scratch.fileName());
    if (!bytes)
        return std::unexpected(QSettings::AccessError);
    return *bytes;
}

QVariant INIFile::get(const QString& key, QVariant def) const
{
    // The fallback serves missing keys only; a key stored with an invalid QVariant gives that
    // invalid value.
    return value(key, def);
}

void INIFile::set(const QString& key, QVariant value)
{
    insert(key, std::move(value));
}
