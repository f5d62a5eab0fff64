/*
 * Turns JSON version files into VersionFile objects, saves JSON documents and strips LWJGL
 * libraries from a loaded file. Loading runs in stages: open, parse the JSON, then convert through
 * OneSixVersionFormat. A failure at any stage goes to createErrorVersionFile, so callers look for
 * problems on the result instead of testing for null. Saving reports failure as false and logs the
 * reason.
 */
#include "components/ProfileUtils.h"

#include "filesystem/PSaveFile.h"
#include "meta/VersionFilterData.h"
#include "versionfiles/OneSixVersionFormat.h"

#include <QDebug>
#include <QFile>
#include <QJsonParseError>

namespace {

VersionFile::Ptr createErrorVersionFile(const QString& uid, const QString& message)
{
    auto file = std::make_shared<VersionFile>();
    file->name = uid;
    file->uid = uid;
    file->addProblem(ProblemSeverity::Error, message);
    return file;
}

// Line (from 1) and column of a byte offset: a line feed starts a new line at column 0.
std::pair<int, int> lineAndColumn(const QByteArray& data, qsizetype offset)
{
    int line = 1;
    int column = 0;
    for (qsizetype i = 0; i < offset && i < data.size(); ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

namespace ProfileUtils {

VersionFile::Ptr parseJsonFile(const QFileInfo& fileInfo, bool requireOrder)
{
    // Only the last suffix is cut, so "org.lwjgl.json" gives the uid "org.lwjgl"; baseName() would
    // stop at the first dot and give "org".
    const QString uid = fileInfo.completeBaseName();
    QFile file(fileInfo.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return createErrorVersionFile(
            uid, QStringLiteral("Unable to open the version file %1: %2.").arg(fileInfo.fileName(), file.errorString()));
    const QByteArray data = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = lineAndColumn(data, error.offset);
        return createErrorVersionFile(uid, QStringLiteral("Unable to process the version file %1: %2 at line %3 column %4.")
                                               .arg(fileInfo.fileName(), error.errorString())
                                               .arg(line)
                                               .arg(column));
    }
    auto versionFile = OneSixVersionFormat::versionFileFromJson(document, fileInfo.absoluteFilePath(), requireOrder);
    if (!versionFile)
        return createErrorVersionFile(uid, versionFile.error());
    return *versionFile;
}

bool saveJsonFile(const QJsonDocument& document, const QString& filename)
{
    PSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Couldn't open" << filename << "for writing:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    file.write(document.toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning() << "Couldn't save" << filename << "error:" << file.errorString();
        return false;
    }
    return true;
}

void removeLwjglFromPatch(VersionFile::Ptr file)
{
    // Edits the object that the pointer shares, so other holders of the same version file see the
    // shorter list too. Neither the file nor a library in it may be null.
    file->libraries.removeIf(
        [](const Library::Ptr& library) { return g_VersionFilterData.lwjglArtifacts.contains(library->name().artifactPrefix()); });
}

}  // namespace ProfileUtils
