#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

// The game's variable-length integers: 7 bits a byte, least significant group first, the high bit set
// on every byte but the last; at most five bytes for 32 bits.

// Reads one from the front of the bytes, removing every byte it reads, also on failure.
std::expected<qint32, QString> readVarInt(QByteArray& bytes);

// Appends the value in that form; a negative value takes five bytes.
void writeVarInt(QByteArray& out, qint32 value);
