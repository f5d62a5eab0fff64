/*
 * Converts between 32-bit integers and 7-bit groups, working on the unsigned form both ways: 300
 * is written as AC 02 and read back as 0x2C + (2 << 7).
 */
#include "servers/McVarInt.h"

#include <QCoreApplication>

std::expected<qint32, QString> readVarInt(QByteArray& bytes)
{
    // Unsigned, so that the fifth byte's bits shift out of the value instead of into its sign.
    quint32 value = 0;
    int shift = 0;
    while (true) {
        if (bytes.isEmpty())
            return std::unexpected(QCoreApplication::translate("McClient", "No more bytes to read"));
        const auto byte = static_cast<quint8>(bytes.front());
        bytes.remove(0, 1);
        value |= quint32(byte & 0x7F) << shift;
        if (byte < 0x80)
            return static_cast<qint32>(value);
        shift += 7;
        // Five bytes have been read and the last still announced another.
        if (shift == 35)
            return std::unexpected(QCoreApplication::translate("McClient", "VarInt is too big"));
    }
}

void writeVarInt(QByteArray& out, qint32 value)
{
    // Unsigned, so the shift brings in zeros and the loop ends for negative values.
    auto rest = static_cast<quint32>(value);
    while (rest > 0x7F) {
        out.append(static_cast<char>((rest & 0x7F) | 0x80));
        rest >>= 7;
    }
    out.append(static_cast<char>(rest));
}
