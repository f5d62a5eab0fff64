#pragma once

#include <QMetaType>
#include <QNetworkReply>
#include <QString>

// What the answer of the Microsoft token endpoint means for a sign-in, judged before the OAuth library
// reads it. This Qt reads only a successful answer that holds an access token: an HTTP error, an OAuth
// error in the body and a body it cannot read all end the request without any signal, so the reply
// handlers judge every answer and report all but the first kind themselves.
struct OAuthTokenAnswer {
    enum class Kind {
        // The library grants the tokens.
        Tokens,
        // The server answered with an OAuth error ("invalid_grant" for a revoked refresh token).
        Refused,
        // A successful answer without an access token the library could read (cut off, not JSON, empty).
        Unreadable,
        // The request failed without an OAuth error: not reached, or an HTTP error.
        Failed,
    };

    Kind kind = Kind::Failed;
    // Refused: the OAuth error code and the server's description of it.
    QString error;
    QString description;
    // Failed: the reply's error.
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;

    // The finished reply, which is left unread; a reply with an error is logged as a warning with its
    // body, credentials redacted.
    static OAuthTokenAnswer read(QNetworkReply* reply);
};

Q_DECLARE_METATYPE(OAuthTokenAnswer)
