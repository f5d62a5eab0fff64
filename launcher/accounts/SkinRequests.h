#pragma once

#include "net/Request.h"

#include <QLoggingCategory>
#include <QString>

// The game services' requests that change what an account wears. Each is returned unstarted for the
// caller's job; it authenticates with the game access token as a bearer token, and its reply is
// dropped: success is the request's success.

Q_DECLARE_LOGGING_CATEGORY(taskMCSkinsLogC)

// Uploads the PNG file with the arm variant ("CLASSIC" or "SLIM", sent as given).
Net::Request::Ptr makeSkinUploadRequest(const QString& token, const QString& path, const QString& variant);
// Goes back to the default skin.
Net::Request::Ptr makeSkinDeleteRequest(const QString& token);
// Wears the cape; an empty id hides the cape.
Net::Request::Ptr makeCapeChangeRequest(const QString& token, const QString& capeId);
