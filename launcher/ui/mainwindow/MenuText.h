#pragma once

#include <QString>

// A menu shows "&" as a mnemonic mark; an entry made of data (a name, a group) keeps it as a character.
inline QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
