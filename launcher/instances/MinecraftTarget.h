#pragma once

#include <QString>

#include <memory>

// A server to join or a world to open once the game is up. A non-empty address marks a server target,
// an empty address with a world name a world target.
struct MinecraftTarget {
    QString address;
    quint16 port = 0;
    QString world;

    // With isWorld the text is the world name; otherwise a server address: host, host:port or
    // [IPv6]:port, port 25565 when none (or no valid one) is given. Never fails.
    static MinecraftTarget parse(const QString& text, bool isWorld);

    using Ptr = std::shared_ptr<MinecraftTarget>;
};
