#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>

namespace Net {

// One header: name and value.
struct HeaderPair {
    QByteArray name;
    QByteArray value;
};

// Supplies extra headers for a request right before each send.
class HeaderProxy {
public:
    virtual ~HeaderProxy() = default;

    // The pairs to set on the network request, in order; a later pair replaces an earlier one of the same name.
    virtual QList<HeaderPair> headers(const QNetworkRequest& request) const = 0;

    // Whether the provider picks its credentials by the host it is about to contact, so they may
    // follow a redirect to another host. Fixed headers may not.
    virtual bool choosesByHost() const { return false; }
};

}  // namespace Net
