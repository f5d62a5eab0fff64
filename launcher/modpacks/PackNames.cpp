#include "modpacks/PackNames.h"

namespace PackNames {

QString plain(const QString& name)
{
    // Character by character: a pattern matcher gives up on text that is not valid UTF-16 and leaves it whole.
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9'))
            kept.append(c);
    }
    return kept;
}

QString logoFileName(const QString& name)
{
    return plain(name).toLower() + QStringLiteral(".png");
}

}  // namespace PackNames
