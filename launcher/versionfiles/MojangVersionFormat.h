#pragma once

#include "versionfiles/Library.h"
#include "versionfiles/ProblemContainer.h"
#include "versionfiles/VersionFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// The game vendor's version files. Reads return the record or the first error; problems that do not stop a
// read are recorded in the version file being read.
class MojangVersionFormat {
public:
    // filename is used only in messages.
    static std::expected<VersionFile::Ptr, QString> versionFileFromJson(const QJsonDocument& document, const QString& filename);
    static QJsonDocument versionFileToJson(const VersionFile::Ptr& file);

    // The version-level keys, shared with the component file format. What was read before an error stays.
    static std::expected<void, QString> readVersionProperties(const QJsonObject& object, VersionFile* file);
    static void writeVersionProperties(const VersionFile* file, QJsonObject& object);

    // problems: the container of the version file being read.
    static std::expected<Library::Ptr, QString> libraryFromJson(ProblemContainer& problems,
                                                                const QJsonObject& object,
                                                                const QString& filename);
    static QJsonObject libraryToJson(const Library* library);
};
