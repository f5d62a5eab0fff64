#include "settings/INIFile.h"

#include "utils/Json.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextStream>

#include <optional>
#include <utility>

namespace {

const QString configVersionKey = QStringLiteral("ConfigVersion");
const QString currentVersion = QStringLiteral("1.3");

// Older files quoted values that held list separators.
bool isQuotedList(const QString& text)
{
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

// One line of the line format: key=value, '#' starting a comment unless escaped.
std::optional<std::pair<QString, QString>> parseLine(QString line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('#') && (i == 0 || line.at(i - 1) != QLatin1Char('\\'))) {
            line = line.left(i).trimmed();
            break;
        }
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    QString value = unescape(line.mid(equals + 1).trimmed());
    if (isQuotedList(value))
        value = withoutQuotes(value);
    return std::make_pair(line.left(equals).trimmed(), value);
}

}  // namespace

bool INIFile::loadFile(const QString& fileName)
{
    QSettings file(fileName, QSettings::IniFormat);
    file.setFallbacksEnabled(false);
    if (file.status() == QSettings::AccessError) {
        qCritical() << "An access error occurred while loading INI file" << fileName;
        return false;
    }
    if (file.status() == QSettings::FormatError) {
        qCritical() << "A format error occurred while loading INI file" << fileName << "(is the file malformed or corrupted?)";
        return false;
    }
    if (!file.contains(configVersionKey))
        return loadLineFormat(fileName);

    const QString version = file.value(configVersionKey).toString();
    const bool migrate = version == QLatin1String("1.1") || version == QLatin1String("1.2");
    const bool unquote = version == QLatin1String("1.1");
    const QStringList keys = file.allKeys();
    for (const QString& key : keys) {
        QVariant value = file.value(key);
        if (migrate)
            value = migrateValue(key, value);
        if (unquote && isQuotedList(value.toString()))
            value = withoutQuotes(value.toString());
        insert(key, value);
    }
    if (migrate)
        insert(configVersionKey, currentVersion);
    return true;
}

bool INIFile::loadLineFormat(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QTextStream stream(bytes);
    const QStringList lines = stream.readAll().split(QLatin1Char('\n'), Qt::KeepEmptyParts);

    QMap<QString, QString> values;
    for (const QString& line : lines) {
        if (auto entry = parseLine(line))
            values.insert(entry->first, entry->second);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        insert(it.key(), migrateValue(it.key(), it.value()));
    insert(configVersionKey, currentVersion);
    return true;
}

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

    QSettings file(fileName, QSettings::IniFormat);
    file.setFallbacksEnabled(false);
    file.clear();
    for (auto it = cbegin(); it != cend(); ++it)
        file.setValue(it.key(), it.value());
    file.sync();

    switch (file.status()) {
        case QSettings::NoError:
            return true;
        case QSettings::AccessError:
            qCritical() << "An access error occurred while saving INI file" << fileName << "(is the file read-only?)";
            return false;
        case QSettings::FormatError:
            qCritical() << "A format error occurred while saving INI file" << fileName << "(this shouldn't be possible!)";
            return false;
    }
    return false;
}

QVariant INIFile::get(const QString& key, QVariant def) const
{
    return value(key, def);
}

void INIFile::set(const QString& key, QVariant value)
{
    insert(key, std::move(value));
}
