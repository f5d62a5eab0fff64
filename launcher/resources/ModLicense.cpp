/*
 * Splits a free licence text at spaces and sorts the words into addresses and the rest, which fill
 * the fields.
 */
#include "resources/ModLicense.h"

#include <QStringList>
#include <QUrl>

namespace {

// A part of the text that is a web address, itself or between parentheses.
QUrl addressIn(const QString& part)
{
    const bool parenthesised = part.size() >= 2 && part.startsWith(QLatin1Char('(')) && part.endsWith(QLatin1Char(')'));
    const QUrl url(parenthesised ? part.mid(1, part.size() - 2) : part, QUrl::TolerantMode);
    // The tolerant parse accepts plain words too, so scheme and host decide: "MIT" has neither and
    // stays text.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    return url;
}

}  // namespace

ModLicense::ModLicense(const QString& text)
{
    QStringList parts = text.split(QLatin1Char(' '));
    QStringList addresses;
    for (const QString& part : std::as_const(parts)) {
        const QUrl address = addressIn(part);
        if (address.isEmpty())
            continue;
        // With several addresses the last one becomes the url, yet all of them leave the name. A
        // text that is nothing but an address ends with an empty name and id.
        url = address.toString();
        addresses.append(part);
    }
    for (const QString& address : std::as_const(addresses))
        parts.removeOne(address);
    name = parts.join(QLatin1Char(' '));
    description = name;
    if (parts.size() == 1)
        id = parts.first();
}

ModLicense::ModLicense(const QString& name, const QString& id, const QString& url, const QString& description)
    : name(name), id(id), url(url), description(description)
{
}
