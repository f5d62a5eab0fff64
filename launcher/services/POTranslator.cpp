/*
 * Reads a PO file line by line into two lookup tables and answers Qt's translation queries from
 * them. The constructor runs reload(), which feeds each line to one Parse, a small state machine
 * that gathers context, source and translation and stores them as an entry once the next entry
 * begins or the file ends. The finished tables move into the private struct, and loaded is set,
 * only if no line abandoned the parse. After that translate() just looks up, first with the
 * disambiguation and then without it.
 */
#include "services/POTranslator.h"

#include <QDebug>
#include <QFile>
#include <QHash>

namespace {

// A fuzzy entry is still stored and still used as the translation; the flag only makes translate()
// log it.
struct POEntry {
    QString text;
    bool fuzzy = false;
};

// One line of a PO file.
class ParserArray : public QByteArray {
public:
    explicit ParserArray(const QByteArray& line) : QByteArray(line) {}

    // Appends the quoted string this line holds, with its escapes decoded; false (nothing appended) when
    // the string is malformed.
    bool chompString(QByteArray& target) const;

private:
    // The number of the digits of the base from position, read as an unsigned 32-bit number; 0 when
    // there are none or they overflow.
    uint readNumber(qsizetype& position, qsizetype end, int base) const;
};

// Gives -1 for a character that is no digit in the base: '9' has the value 9, which is not below
// 8, so it ends an octal number but not a hexadecimal one.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

uint ParserArray::readNumber(qsizetype& position, qsizetype end, int base) const
{
    // position is moved past the digits, so the caller's loop goes on at the first character after
    // the number.
    const qsizetype start = position;
    while (position < end && digitValue(at(position), base) >= 0)
        ++position;
    bool ok = false;
    const uint value = mid(start, position - start).toUInt(&ok, base);
    return ok ? value : 0;
}

bool ParserArray::chompString(QByteArray& target) const
{
    if (size() < 2) {
        qDebug() << "String fragment is too short";
        return false;
    }
    if (front() != '"') {
        qDebug() << "String fragment does not start with \"";
        return false;
    }
    if (back() != '"') {
        qDebug() << "String fragment does not end with \", instead, there is" << back();
        return false;
    }
    // The index of the closing quote, so the loop sees only what lies between the quotes. The
    // length check above makes sure that the opening and the closing quote are two different
    // characters.
    const qsizetype end = size() - 1;
    // Decoding goes into a buffer of its own, so that an error halfway leaves target as it was.
    QByteArray decoded;
    decoded.reserve(end);
    for (qsizetype i = 1; i < end;) {
        const char c = at(i);
        if (c != '\\') {
            decoded.append(c);
            ++i;
            continue;
        }
        // Reached when the backslash is the last character before the closing quote: there is no
        // character left for it to escape.
        if (i + 1 >= end) {
            qDebug() << "Unterminated escape sequence...";
            return false;
        }
        const char escaped = at(i + 1);
        i += 2;
        switch (escaped) {
            case '"':
                decoded.append('"');
                break;
            case '\\':
                decoded.append('\\');
                break;
            case 'a':
                decoded.append('\a');
                break;
            case 'b':
                decoded.append('\b');
                break;
            case 'f':
                decoded.append('\f');
                break;
            case 'n':
                decoded.append('\n');
                break;
            case 'r':
                decoded.append('\r');
                break;
            case 't':
                decoded.append('\t');
                break;
            case 'v':
                decoded.append('\v');
                break;
            case 'x':
                decoded.append(char(readNumber(i, end, 16) & 0xff));
                break;
            default:
                if (escaped >= '0' && escaped <= '7') {
                    // The first octal digit was already skipped with the backslash, so step back
                    // to read it as part of the number: \101 gives octal 101, which is 65, the
                    // letter A.
                    --i;
                    decoded.append(char(readNumber(i, end, 8) & 0xff));
                    break;
                }
                qDebug() << "Invalid escape sequence character:" << escaped;
                return false;
        }
    }
    target.append(decoded);
    return true;
}

}  // namespace

// What the translator knows of its file. The keys of mapping are "context|source"; those of
// mappingDisambiguation have "@disambiguation" added, and both must be built in the same way in
// commit() and find().
struct POTranslatorPrivate {
    QString filePath;
    QHash<QByteArray, POEntry> mapping;
    QHash<QByteArray, POEntry> mappingDisambiguation;
    bool loaded = false;

    void reload();
    const POEntry* find(const char* context, const char* sourceText, const char* disambiguation) const;
};

namespace {

// The keyword whose string was read last. It decides which field a continuation line extends and
// which keywords may come next.
enum class State { Initial, AfterContext, AfterSource, AfterTranslation };

// One pass over the lines of a PO file into two new tables.
class Parse {
public:
    QHash<QByteArray, POEntry> plain;
    QHash<QByteArray, POEntry> disambiguated;

    // False when the line abandons the whole file.
    bool line(const QByteArray& bytes, int index);
    void commit();

private:
    bool keyword(const ParserArray& line, int index);

    QByteArray m_context;
    QByteArray m_source;
    QByteArray m_translation;
    QByteArray m_disambiguation;
    bool m_fuzzy = false;
    bool m_nextFuzzy = false;
    State m_state = State::Initial;
};

void Parse::commit()
{
    // The header of a PO file has an empty msgid and is dropped here, as is a call with nothing
    // gathered. An entry with a disambiguation goes into both tables, so it is also found without
    // one; in each table a later entry with the same key replaces the earlier one.
    if (!m_source.isEmpty()) {
        const POEntry entry{QString::fromUtf8(m_translation), m_fuzzy};
        const QByteArray key = m_context + '|' + m_source;
        plain.insert(key, entry);
        if (!m_disambiguation.isEmpty())
            disambiguated.insert(key + '@' + m_disambiguation, entry);
    }
    // chompString() appends, so text left here would run into the next entry.
    m_context.clear();
    m_source.clear();
    m_translation.clear();
    m_disambiguation.clear();
}

bool Parse::line(const QByteArray& bytes, int index)
{
    if (bytes.isEmpty())
        return true;
    if (bytes.front() == '#') {
        // The flag stands above the entry it belongs to, while the entry before it may still wait
        // for its commit. It is therefore held in m_nextFuzzy until the new entry starts.
        if (bytes.contains(", fuzzy"))
            m_nextFuzzy = true;
        return true;
    }
    // A line that starts with a quote continues the string of the last keyword, which is how PO
    // files split long texts.
    if (bytes.front() == '"') {
        QByteArray* target = nullptr;
        switch (m_state) {
            case State::Initial:
                qDebug() << "Unexpected escaped string during initial state... line:" << index;
                return false;
            case State::AfterContext:
                target = &m_context;
                break;
            case State::AfterSource:
                target = &m_source;
                break;
            case State::AfterTranslation:
                target = &m_translation;
                break;
        }
        if (!ParserArray(bytes).chompString(*target)) {
            qDebug() << "Badly formatted string on line:" << index;
            return false;
        }
        return true;
    }
    return keyword(ParserArray(bytes), index);
}

bool Parse::keyword(const ParserArray& line, int index)
{
    if (line.startsWith("msgctxt ")) {
        if (m_state == State::AfterContext || m_state == State::AfterSource) {
            qDebug() << "Unexpected msgctxt line:" << index;
            return false;
        }
        // The entry before is complete only now. It must be stored before m_fuzzy and m_context
        // take the values of the new one.
        if (m_state == State::AfterTranslation)
            commit();
        m_fuzzy = m_nextFuzzy;
        m_nextFuzzy = false;
        if (ParserArray(line.mid(8)).chompString(m_context)) {
            // "Dialog|menu" gives the context "Dialog" and the disambiguation "menu".
            const QList<QByteArray> parts = m_context.split('|');
            m_context = parts.value(0);
            if (parts.size() > 1 && !parts.at(1).isEmpty())
                m_disambiguation = parts.at(1);
            m_state = State::AfterContext;
        }
        return true;
    }
    if (line.startsWith("msgid ")) {
        if (m_state == State::AfterSource) {
            qDebug() << "Unexpected msgid line:" << index;
            return false;
        }
        if (m_state == State::AfterTranslation)
            commit();
        // After a msgctxt line the flag was already taken for this entry; taking it again would
        // overwrite it with false.
        if (m_state == State::Initial || m_state == State::AfterTranslation) {
            m_fuzzy = m_nextFuzzy;
            m_nextFuzzy = false;
        }
        if (ParserArray(line.mid(6)).chompString(m_source))
            m_state = State::AfterSource;
        return true;
    }
    if (line.startsWith("msgstr ")) {
        if (m_state != State::AfterSource) {
            qDebug() << "Unexpected msgstr line:" << index;
            return false;
        }
        if (ParserArray(line.mid(7)).chompString(m_translation))
            m_state = State::AfterTranslation;
        return true;
    }
    // An unknown line is skipped and the parse goes on. The keywords are matched with their
    // trailing space, so msgid_plural and msgstr[0] end up here.
    qDebug() << "I did not understand line:" << index << ":" << QString::fromUtf8(line);
    return true;
}

}  // namespace

void POTranslatorPrivate::reload()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Failed to open PO file:" << filePath << "error:" << file.errorString();
        return;
    }
    Parse parse;
    for (int index = 0; !file.atEnd(); ++index) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!parse.line(line, index))
            return;
    }
    // No keyword follows the last entry, so it has to be stored here.
    parse.commit();
    mapping = std::move(parse.plain);
    mappingDisambiguation = std::move(parse.disambiguated);
    loaded = true;
}

const POEntry* POTranslatorPrivate::find(const char* context, const char* sourceText, const char* disambiguation) const
{
    // Must match the key made in commit(): context "Dialog" and source "Open" give "Dialog|Open",
    // and with the disambiguation "menu" "Dialog|Open@menu". An unknown or empty disambiguation
    // falls through to the plain table.
    const QByteArray key = QByteArray(context) + '|' + QByteArray(sourceText);
    if (disambiguation) {
        const auto it = mappingDisambiguation.constFind(key + '@' + QByteArray(disambiguation));
        if (it != mappingDisambiguation.cend())
            return &*it;
    }
    const auto it = mapping.constFind(key);
    return it == mapping.cend() ? nullptr : &*it;
}

POTranslator::POTranslator(const QString& filePath, QObject* parent) : QTranslator(parent), d(std::make_unique<POTranslatorPrivate>())
{
    d->filePath = filePath;
    d->reload();
}

POTranslator::~POTranslator() = default;

QString POTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int) const
{
    const POEntry* entry = d->find(context, sourceText, disambiguation);
    if (!entry)
        return QString();
    if (entry->text.isEmpty())
        qDebug() << "Translation entry has no content:" << context << sourceText;
    if (entry->fuzzy)
        qDebug() << "Translation entry is fuzzy:" << context << sourceText << "->" << entry->text;
    // An empty text must not hide the source text: Qt takes any non-null answer as the translation.
    return entry->text.isEmpty() ? QString() : entry->text;
}

bool POTranslator::isEmpty() const
{
    return !d->loaded;
}
