#pragma once

#include <QFlags>
#include <QList>
#include <QString>

class Mod;

// A list of mods as text for sharing, in one of the fixed formats or through a line template.
namespace ExportToModList {

enum Formats { HTML = 0, MARKDOWN = 1, PLAINTXT = 2, JSON = 3, CSV = 4 };

enum OptionalDataValue { OptionalAuthors = 1, OptionalUrl = 2, OptionalVersion = 4, OptionalFileName = 8 };
Q_DECLARE_FLAGS(OptionalData, OptionalDataValue)

// One line (one JSON object) per mod, in list order; a value outside the formats gives "unknown format:N".
QString exportToModList(const QList<Mod*>& mods, Formats format, OptionalData extraData);
// Each mod's copy of the template with "{name}", "{mod_id}", "{url}", "{version}", "{authors}" and
// "{filename}" replaced, in that order.
QString exportToModList(const QList<Mod*>& mods, const QString& lineTemplate);

// A backslash before every character that Markdown gives a meaning.
QString toMarkdownEscaped(QString text);

}  // namespace ExportToModList

Q_DECLARE_OPERATORS_FOR_FLAGS(ExportToModList::OptionalData)
