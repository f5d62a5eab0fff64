#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace nbt {
class tag_compound;
}

// One entry of the game's multiplayer server list, with the status last queried for it.
struct Server {
    // Whether the game downloads the server's resource pack; the numbers are the page's choice indexes.
    enum class AcceptsTextures { Ask = 0, Always = 1, Never = 2 };

    Server() = default;
    // An entry of the list file: "ip" and "name" strings, an optional "icon" string in Base64 and an
    // optional "acceptTextures" byte. Throws the NBT library's type-mismatch error (std::bad_cast) when
    // the element has no such strings or an icon that is not one.
    explicit Server(const nbt::tag_compound& element);

    // The entry's tags, added to an empty compound: texts trimmed, the policy only when it is not Ask,
    // the icon only when there is one, and every other tag of the entry as it was read.
    void serialize(nbt::tag_compound& element) const;

    QString name;
    // As typed: a host, host:port or [IPv6]:port.
    QString address;
    AcceptsTextures acceptTextures = AcceptsTextures::Ask;
    // The server's icon image as stored, in whatever format it has.
    QByteArray icon;

    // Not stored: the players online when the last query of this row finished (-1 when the server did
    // not answer), and whether it has.
    int playerCount = 0;
    bool statusKnown = false;

    // The tags of the entry that the fields above do not hold (the game's "hidden" and
    // "preventsChatReports", among others), shared between copies; null for a new entry.
    std::shared_ptr<const nbt::tag_compound> otherTags;
};
