/*
 * Turns a list of mods into one string, either in one of the fixed formats or by filling a line
 * template. The overload that takes a format hands the list to the builder for it; a builder walks
 * the mods in order, tests the flags in extraData to decide which fields to add, and joins the
 * finished entries. Text from a mod is escaped by the rules of the target just before it goes in:
 * HTML entities, Markdown backslashes, CSV quotes, or Qt's JSON writer. Plain text and templates
 * take it as it is. Nothing is kept between calls.
 */
#include "resources/ExportToModList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "resources/Mod.h"

namespace ExportToModList {

namespace {

// The mod's version, else the file id its metadata points to.
QString versionOf(const Mod& mod)
{
    // With neither a version nor metadata the result is empty, which the HTML, Markdown, plain
    // text and JSON builders take as a sign to leave the field out.
    const QString version = mod.version();
    if (version.isEmpty() && mod.metadata())
        return mod.metadata()->fileId.toString();
    return version;
}

QString fileNameOf(const Mod& mod)
{
    return mod.fileinfo().fileName();
}

// A page from a stranger's mod metadata becomes a link only when it is a web page.
bool isWebPage(const QString& address)
{
    // An address such as "example/mod" parses as a relative path without a host and stays plain
    // text, and so does "javascript:x", which has another scheme and no host. QUrl lower-cases the
    // scheme, so "HTTPS" passes too.
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Percent-encoded, so that no blank or parenthesis ends the link target early.
QString markdownLinkTarget(const QString& address)
{
    // Parentheses are legal in a URL and toEncoded leaves them alone, hence the two replacements
    // after it: a path "/a (b)" ends up as "/a%20%28b%29".
    QString target = QString::fromLatin1(QUrl(address).toEncoded(QUrl::FullyEncoded));
    return target.replace(QLatin1Char('('), QLatin1String("%28")).replace(QLatin1Char(')'), QLatin1String("%29"));
}

QString toHTML(const QList<Mod*>& mods, OptionalData extraData)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        // Escaped here and not at the end, because the line soon holds tags of its own that must
        // stay intact.
        QString line = mod->name().toHtmlEscaped();
        if (extraData & OptionalUrl) {
            const QString url = mod->homepage();
            // A web page wraps the name in a link, another address follows it as text, and an
            // empty one adds nothing. The two-argument arg fills both places in one pass, so a
            // "%2" inside the address is not taken for a placeholder.
            if (isWebPage(url))
                line = QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), line);
            else if (!url.isEmpty())
                line += QStringLiteral(" (%1)").arg(url.toHtmlEscaped());
        }
        // The & binds tighter than the &&, so this reads as "the flag is set, and there is a
        // version".
        if (const QString version = versionOf(*mod); extraData & OptionalVersion && !version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version.toHtmlEscaped());
        if (extraData & OptionalAuthors && !mod->authors().isEmpty())
            line += QStringLiteral(" by ") + mod->authors().join(QStringLiteral(", ")).toHtmlEscaped();
        if (extraData & OptionalFileName)
            line += QStringLiteral(" (%1)").arg(fileNameOf(*mod).toHtmlEscaped());
        lines.append(QStringLiteral("<li>%1</li>").arg(line));
    }
    return QStringLiteral("<html><body><ul>\n\t%1\n</ul></body></html>").arg(lines.join(QStringLiteral("\n\t")));
}

QString toMarkdown(const QList<Mod*>& mods, OptionalData extraData)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        // Escaped before it becomes link text, so that a bracket in the name cannot close the
        // link: "[A] B" turns into "\[A\] B".
        QString line = toMarkdownEscaped(mod->name());
        if (extraData & OptionalUrl) {
            const QString url = mod->homepage();
            if (isWebPage(url))
                line = QStringLiteral("[%1](%2)").arg(line, markdownLinkTarget(url));
            else if (!url.isEmpty())
                line += QStringLiteral(" (%1)").arg(toMarkdownEscaped(url));
        }
        // Escaping only adds characters, so the emptiness test still speaks for the raw version;
        // "1.20" is written as "1\.20".
        if (const QString version = toMarkdownEscaped(versionOf(*mod)); extraData & OptionalVersion && !version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version);
        if (extraData & OptionalAuthors && !mod->authors().isEmpty())
            line += QStringLiteral(" by ") + toMarkdownEscaped(mod->authors().join(QStringLiteral(", ")));
        if (extraData & OptionalFileName)
            line += QStringLiteral(" (%1)").arg(toMarkdownEscaped(fileNameOf(*mod)));
        lines.append(QStringLiteral("- ") + line);
    }
    return lines.join(QLatin1Char('\n'));
}

// With all flags set a line reads "Name (address) [1.2] by A, B (a.jar)"; a part without a value
// vanishes together with its brackets.
QString toPlainTXT(const QList<Mod*>& mods, OptionalData extraData)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        QString line = mod->name();
        if (const QString url = mod->homepage(); extraData & OptionalUrl && !url.isEmpty())
            line += QStringLiteral(" (%1)").arg(url);
        if (const QString version = versionOf(*mod); extraData & OptionalVersion && !version.isEmpty())
            line += QStringLiteral(" [%1]").arg(version);
        if (extraData & OptionalAuthors && !mod->authors().isEmpty())
            line += QStringLiteral(" by ") + mod->authors().join(QStringLiteral(", "));
        if (extraData & OptionalFileName)
            line += QStringLiteral(" (%1)").arg(fileNameOf(*mod));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString toJSON(const QList<Mod*>& mods, OptionalData extraData)
{
    QJsonArray array;
    for (const Mod* mod : mods) {
        QJsonObject object;
        // QJsonObject keeps its keys sorted, so the written order is authors, filename, name, url,
        // version, whatever the order of the assignments here.
        object[QStringLiteral("name")] = mod->name();
        if (const QString url = mod->homepage(); extraData & OptionalUrl && !url.isEmpty())
            object[QStringLiteral("url")] = url;
        if (const QString version = versionOf(*mod); extraData & OptionalVersion && !version.isEmpty())
            object[QStringLiteral("version")] = version;
        if (extraData & OptionalAuthors && !mod->authors().isEmpty())
            object[QStringLiteral("authors")] = QJsonArray::fromStringList(mod->authors());
        if (extraData & OptionalFileName)
            object[QStringLiteral("filename")] = fileNameOf(*mod);
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString csvQuoted(QString text)
{
    // Quotes inside are doubled before the outer pair is added, or the outer pair would be doubled
    // as well: a"b becomes "a""b".
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Only a field that would break its line is quoted.
QString csvField(const QString& text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
                             text.contains(QLatin1Char('\r'));
    return needsQuotes ? csvQuoted(text) : text;
}

// A requested field is written even when it is empty, which keeps the columns aligned: a mod
// without a homepage gives "Name,,1.0" for address and version. No header line is written.
QString toCSV(const QList<Mod*>& mods, OptionalData extraData)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        QStringList fields{csvField(mod->name())};
        if (extraData & OptionalUrl)
            fields.append(csvField(mod->homepage()));
        if (extraData & OptionalVersion)
            fields.append(csvField(versionOf(*mod)));
        if (extraData & OptionalAuthors) {
            const QStringList authors = mod->authors();
            // Several authors share one column, so their joining commas need the quotes. With no
            // author, value(0) gives an empty string where an index would be out of range.
            fields.append(authors.size() > 1 ? csvQuoted(authors.join(QLatin1Char(','))) : csvField(authors.value(0)));
        }
        if (extraData & OptionalFileName)
            fields.append(csvField(fileNameOf(*mod)));
        lines.append(fields.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Works on its own copy of the text, with one pass over all of it for each special character:
// "a_b*" becomes "a\_b\*".
QString toMarkdownEscaped(QString text)
{
    // The backslash first, so that the backslashes put in later are not doubled.
    for (const QChar c : QStringLiteral("\\`*_{}[]<>()#+-.!|"))
        text.replace(c, QStringLiteral("\\") + c);
    return text;
}

QString exportToModList(const QList<Mod*>& mods, Formats format, OptionalData extraData)
{
    switch (format) {
        case HTML:
            return toHTML(mods, extraData);
        case MARKDOWN:
            return toMarkdown(mods, extraData);
        case PLAINTXT:
            return toPlainTXT(mods, extraData);
        case JSON:
            return toJSON(mods, extraData);
        case CSV:
            return toCSV(mods, extraData);
    }
    // Reached only by a number cast to the enum, since each enumerator returns above. Without a
    // default case, compilers can warn about a new format that has no case.
    return QStringLiteral("unknown format:%1").arg(int(format));
}

QString exportToModList(const QList<Mod*>& mods, const QString& lineTemplate)
{
    QStringList lines;
    for (const Mod* mod : mods) {
        QString line = lineTemplate;
        // A marker may occur more than once or not at all. An empty value leaves the text around
        // it standing, so "{name} [{version}]" can give "Name []".
        line.replace(QStringLiteral("{name}"), mod->name())
            .replace(QStringLiteral("{mod_id}"), mod->modId())
            .replace(QStringLiteral("{url}"), mod->homepage())
            .replace(QStringLiteral("{version}"), versionOf(*mod))
            .replace(QStringLiteral("{authors}"), mod->authors().join(QStringLiteral(", ")))
            .replace(QStringLiteral("{filename}"), fileNameOf(*mod));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace ExportToModList
