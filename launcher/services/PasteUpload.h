#pragma once

#include "net/Request.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <utility>

namespace PasteUpload {

// One of the four paste services, 0 to 3 (the setting "PastebinType").
class Type {
public:
    constexpr Type(quint8 kind = 3) : m_kind(kind) {}
    constexpr operator quint8() const { return m_kind; }

    // Empty for a kind outside 0 to 3.
    QString displayName() const;
    QString defaultBase() const;
    QString endpointPath() const;

    // The upload request of the text (scrubbed of private values first) to the service at the base URL
    // (the kind's default base when empty), and the link it holds once the reply was read; the link lives
    // as long as the request. Sends nothing until a job runs the request. Throws std::out_of_range for a
    // kind outside 0 to 3.
    std::pair<Net::Request::Ptr, QString*> make(QString text, QString baseUrl) const;

private:
    quint8 m_kind;
};

// The clock of the pastes' expiry; an empty function restores the system clock (tests).
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);

}  // namespace PasteUpload
