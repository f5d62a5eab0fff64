#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace Net {

// Sees the same body chunks as its sink and may veto the result at the end.
class Validator {
public:
    virtual ~Validator() = default;

    // Starts afresh for a new send.
    virtual void init() = 0;
    virtual void write(const QByteArray& data) = 0;
    virtual void abort() = 0;
    // Judges everything seen since init.
    virtual std::expected<void, QString> validate() = 0;
};

}  // namespace Net
