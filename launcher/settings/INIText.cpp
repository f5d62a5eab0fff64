#include "settings/INIText.h"

#include <QDataStream>
#include <QStringDecoder>

#include <optional>
#include <utility>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// -1 for a character that is no hexadecimal digit.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isOctalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

// One line of the file as QSettings sees it: quotes and a backslash carry it over line ends.
struct Line {
    QStringView text;
    qsizetype equals = -1;
};

// The next line from pos on, with leading blanks and empty lines skipped; an empty text at the end.
Line nextLine(QStringView text, qsizetype& pos)
{
    while (pos < text.size() && (isBlank(text[pos]) || isLineEnd(text[pos])))
        ++pos;
    const qsizetype start = pos;
    if (pos < text.size() && (text[pos] == QLatin1Char(';') || text[pos] == QLatin1Char('#'))) {
        while (pos < text.size() && !isLineEnd(text[pos]))
            ++pos;
        return {text.sliced(start, pos - start)};
    }
    Line line;
    bool inQuotes = false;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (isLineEnd(c) && !inQuotes)
            break;
        if (c == QLatin1Char('\\')) {
            pos += 2;
            // "\r\n" and "\n\r" after a backslash end the line as one.
            if (pos < text.size() && isLineEnd(text[pos - 1]) && isLineEnd(text[pos]) && text[pos] != text[pos - 1])
                ++pos;
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (c == QLatin1Char('=') && line.equals < 0)
            line.equals = pos - start;
        ++pos;
    }
    pos = qMin(pos, text.size());
    line.text = text.sliced(start, pos - start);
    return line;
}

// Reads the escape at raw[i] (a backslash) into out and returns the position after it.
qsizetype unescapeAt(QStringView raw, qsizetype i, QString& out)
{
    static constexpr char16_t escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                              {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    if (++i >= raw.size())
        return i;
    const QChar c = raw[i++];
    for (const auto& escape : escapes) {
        if (c == QChar(escape[0])) {
            out += QChar(escape[1]);
            return i;
        }
    }
    if (c == QLatin1Char('x') && i < raw.size() && hexValue(raw[i]) >= 0) {
        char16_t value = 0;
        for (; i < raw.size() && hexValue(raw[i]) >= 0; ++i)
            value = static_cast<char16_t>(value * 16 + hexValue(raw[i]));
        out += QChar(value);
        return i;
    }
    if (isOctalDigit(c)) {
        auto value = static_cast<char16_t>(c.unicode() - '0');
        for (; i < raw.size() && isOctalDigit(raw[i]); ++i)
            value = static_cast<char16_t>(value * 8 + (raw[i].unicode() - '0'));
        out += QChar(value);
        return i;
    }
    if (isLineEnd(c)) {
        if (i < raw.size() && isLineEnd(raw[i]) && raw[i] != c)
            ++i;
        return i;
    }
    // QSettings would drop both characters; a hand-typed path keeps them.
    out += QLatin1Char('\\');
    out += c;
    return i;
}

void chopBlanks(QString& text, qsizetype keep)
{
    qsizetype size = text.size();
    while (size > keep && isBlank(text[size - 1]))
        --size;
    text.truncate(size);
}

// A value's text with quotes and escapes resolved; more than one when it is a list.
QStringList unescapedValue(QStringView raw)
{
    // Most values hold no escape, quote or list separator: only the blanks around them go.
    if (!raw.contains(QLatin1Char('\\')) && !raw.contains(QLatin1Char('"')) && !raw.contains(QLatin1Char(','))) {
        qsizetype from = 0;
        qsizetype to = raw.size();
        while (from < to && isBlank(raw[from]))
            ++from;
        while (to > from && isBlank(raw[to - 1]))
            --to;
        return {raw.sliced(from, to - from).toString()};
    }
    QStringList elements;
    QString current;
    bool inQuotes = false;
    bool quoted = false;
    // Blanks up to here came from escapes or quotes and are not trimmed.
    qsizetype keep = 0;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
        keep = current.size();
    };
    skipBlanks();
    while (i < raw.size()) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\\')) {
            i = unescapeAt(raw, i, current);
            keep = current.size();
        } else if (c == QLatin1Char('"')) {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == QLatin1Char(',') && !inQuotes) {
            if (!quoted)
                chopBlanks(current, keep);
            elements << current;
            current.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            current += c;
            ++i;
        }
    }
    if (!quoted)
        chopBlanks(current, keep);
    elements << current;
    return elements;
}

// Older files kept "Env" as a map of texts in QSettings' binary form. Only that shape is read, field by
// field with every length checked against the data, never as an arbitrary object.
std::optional<QVariant> storedTextMap(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 type = 0;
    quint32 count = 0;
    in >> type >> count;
    if (type != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap map;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        QString value;
        quint32 valueType = 0;
        in >> key >> valueType;
        if (valueType != QMetaType::QString)
            return std::nullopt;
        in >> value;
        map.insert(key, value);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return map;
}

// One value as QSettings gives it for the forms the launcher writes; other forms keep their text.
// Nothing for a stored object that is not read.
std::optional<QVariant> variantOf(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (!text.endsWith(QLatin1Char(')')))
        return text;
    if (text.startsWith(QLatin1String("@ByteArray(")))
        return text.sliced(11).chopped(1).toLatin1();
    if (text.startsWith(QLatin1String("@String(")))
        return text.sliced(8).chopped(1);
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.startsWith(QLatin1String("@Variant(")))
        return storedTextMap(text.sliced(9).chopped(1).toLatin1());
    if (text.startsWith(QLatin1String("@DateTime(")))
        return std::nullopt;
    return text;
}

// A list becomes a list of texts unless an element is written in one of the '@' forms.
std::optional<QVariant> listOf(const QStringList& elements)
{
    QStringList texts;
    QVariantList variants;
    bool plain = true;
    for (const QString& element : elements) {
        const bool escaped = element.startsWith(QLatin1String("@@"));
        plain = plain && (escaped || !element.startsWith(QLatin1Char('@')));
        texts << (escaped ? element.mid(1) : element);
        const auto variant = variantOf(element);
        if (!variant)
            return std::nullopt;
        variants << *variant;
    }
    if (plain)
        return texts;
    return variants;
}

}  // namespace

std::expected<QString, QString> INIText::decode(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::unexpected(QStringLiteral("the file is not valid text"));
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && !isLineEnd(c))
            return std::unexpected(QStringLiteral("the file holds binary data"));
    }
    return text;
}

std::expected<INIText, QString> INIText::readQtFormat(const QString& text)
{
    INIText result;
    QString section;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const Line line = nextLine(text, pos);
        if (line.text.isEmpty())
            continue;
        const QChar first = line.text.front();
        if (first == QLatin1Char(';') || first == QLatin1Char('#')) {
            result.addComment(line.text.toString());
            continue;
        }
        if (first == QLatin1Char('[')) {
            const qsizetype close = line.text.indexOf(QLatin1Char(']'));
            if (close < 0)
                return std::unexpected(QStringLiteral("a section header is not closed"));
            section = sectionPrefix(line.text.sliced(1, close - 1));
            continue;
        }
        // QSettings passes over lines without a value, and so do we.
        if (line.equals < 0)
            continue;
        const QString name = unescapedKey(line.text.first(line.equals).trimmed());
        if (name.isEmpty())
            continue;
        const QStringList elements = unescapedValue(line.text.sliced(line.equals + 1));
        const auto value = elements.size() == 1 ? variantOf(elements.first()) : listOf(elements);
        if (value)
            result.addValue(section + name, *value);
        else
            result.m_skipped << section + name;
    }
    result.finish();
    return result;
}

QString INIText::sectionPrefix(QStringView name)
{
    name = name.trimmed();
    if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return {};
    // "%General" is how QSettings writes a group that is really named so.
    if (name.compare(QLatin1String("%general"), Qt::CaseInsensitive) == 0)
        return name.sliced(1).toString() + QLatin1Char('/');
    return unescapedKey(name) + QLatin1Char('/');
}

QString INIText::unescapedKey(QStringView key)
{
    if (!key.contains(QLatin1Char('\\')) && !key.contains(QLatin1Char('%')))
        return key.toString();
    QString result;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            continue;
        }
        const bool wide = c == QLatin1Char('%') && i + 1 < key.size() && key[i + 1] == QLatin1Char('U');
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype first = i + (wide ? 2 : 1);
        bool ok = false;
        const ushort code = c == QLatin1Char('%') && first + digits <= key.size() ? key.sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += c;
            continue;
        }
        result += QChar(code);
        i = first + digits - 1;
    }
    return result;
}

void INIText::addComment(const QString& line)
{
    m_pendingComments << line;
}

void INIText::addValue(const QString& key, const QVariant& value)
{
    if (!m_pendingComments.isEmpty())
        m_comments.append({key, std::exchange(m_pendingComments, {})});
    m_values.insert(key, value);
}

void INIText::finish()
{
    if (!m_pendingComments.isEmpty())
        m_comments.append({QString(), std::exchange(m_pendingComments, {})});
}
