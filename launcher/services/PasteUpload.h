#pragma once

#include <QString>

namespace PasteUpload {

// One of the four paste services, 0 to 3 (the setting "PastebinType"). Requests to them come with the
// paste upload itself.
class Type {
public:
    constexpr Type(quint8 kind = 3) : m_kind(kind) {}
    constexpr operator quint8() const { return m_kind; }

    // Empty for a kind outside 0 to 3.
    QString displayName() const;
    QString defaultBase() const;
    QString endpointPath() const;

private:
    quint8 m_kind;
};

}  // namespace PasteUpload
