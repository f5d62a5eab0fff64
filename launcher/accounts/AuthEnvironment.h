#pragma once

#include <QMetaObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QObject;

// What the sign-in needs of the program it runs in: the network, the Microsoft client id, where the
// data lives, the program's own name and URL scheme, the page shown after a browser sign-in, and the
// sign-in replies that reach the program through its URL scheme. The launcher's application object
// implements it; a test sets its own.
class AuthEnvironment {
public:
    virtual ~AuthEnvironment() = default;

    virtual QNetworkAccessManager* network() const = 0;
    // "MSAClientIDOverride", else the build's client id.
    virtual QString getMSAClientID() const = 0;
    // Whether the data lives in the "UserData" folder beside the program.
    virtual bool isPortable() const = 0;
    // The lower-case program name, also the program's URL scheme.
    virtual QString launcherBinaryName() const = 0;
    // The web page that the local sign-in answer page sends the browser on to.
    virtual QString loginCallbackUrl() const = 0;
    // Hands receiver the query values of every "<scheme>://oauth/microsoft" link that reaches the
    // program, until the connection is broken or context is destroyed.
    virtual QMetaObject::Connection connectOAuthReply(QObject* context, std::function<void(const QVariantMap&)> receiver) = 0;

    // The environment set by setCurrent, else the running application object's, else null.
    static AuthEnvironment* current();
    // For programs whose application object is not the launcher's (tests); null undoes it.
    static void setCurrent(AuthEnvironment* environment);
};
