#pragma once

#include "versionfiles/Library.h"
#include "versionfiles/ProblemContainer.h"
#include "versionfiles/VersionFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// The launcher's component version files: the vendor's format with the component's identity, its relations
// to other components and the lists that patch the launch. Older forms of the file are upgraded on reading.
class OneSixVersionFormat {
public:
    // filename is used only in messages; requireOrder reads "order" (the metadata client asks for it exactly
    // when the document holds one).
    static std::expected<VersionFile::Ptr, QString> versionFileFromJson(const QJsonDocument& document,
                                                                        const QString& filename,
                                                                        bool requireOrder);
    static QJsonDocument versionFileToJson(const VersionFile::Ptr& file);
    // Dot-separated segments of letters, digits, "-" and "_": the uids that may name a file.
    static bool isValidUid(const QString& uid);

    static std::expected<Library::Ptr, QString> libraryFromJson(ProblemContainer& problems,
                                                                const QJsonObject& object,
                                                                const QString& filename);
    static QJsonObject libraryToJson(const Library* library);

    // Upgrades an old "+jarMods" entry of the component named componentName into a local library.
    static std::expected<Library::Ptr, QString> plusJarModFromJson(const QJsonObject& object,
                                                                   const QString& filename,
                                                                   const QString& componentName);
};
