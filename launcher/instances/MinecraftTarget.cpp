/*
 * Turns the text of a join request into a target: a world name is stored as given, while a server
 * address is split into host and port and falls back to the default port.
 */
#include "instances/MinecraftTarget.h"

#include <QStringList>

namespace {

constexpr quint16 defaultPort = 25565;

// The address split into host and optional port; an address with more colons stays whole.
QStringList serverParts(const QString& text)
{
    // Empty parts are kept, so even an empty text yields one part and parse() can take the first.
    QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close >= 1) {
            const QString host = text.mid(1, close - 1);
            const QString rest = text.mid(close + 1).trimmed();
            if (rest.startsWith(QLatin1Char(':')) && !host.isEmpty())
                parts = QStringList{host, rest.mid(1)};
            else
                parts = QStringList{host};
        }
    }
    if (parts.size() > 2)
        parts = QStringList{text};
    return parts;
}

}  // namespace

MinecraftTarget MinecraftTarget::parse(const QString& text, bool isWorld)
{
    MinecraftTarget target;
    if (isWorld) {
        target.world = text;
        return target;
    }
    const QStringList parts = serverParts(text);
    target.address = parts.first();
    target.port = defaultPort;
    // "host:25570" gives port 25570; "host:abc", "host:" and "host:70000" keep 25565.
    if (parts.size() == 2) {
        bool ok = false;
        const uint port = parts.at(1).toUInt(&ok, 10);
        if (ok && port <= 65535)
            target.port = quint16(port);
    }
    return target;
}
