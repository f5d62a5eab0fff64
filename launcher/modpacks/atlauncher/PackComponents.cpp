/*
 * Turns parts of an ATLauncher pack manifest into what a local component needs. One function
 * derives a Gradle coordinate from a library's server path, file name or MD5, another maps an MD5
 * to a LiteLoader version, and a third pulls tweaker classes out of an argument string. These keep
 * no state beyond constant tables and touch no disk. The writer stores a version file as JSON
 * under a fresh uid and then adds it to the profile.
 */
#include "modpacks/atlauncher/PackComponents.h"

#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "versionfiles/OneSixVersionFormat.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QUuid>

namespace ATLauncher {

// Tries its sources in turn: a server path laid out like a Maven repository, then two known file
// names, then the MD5. The last gives an artificial coordinate with the MD5 as artifact and 1 as
// version.
QString detectLibrary(const VersionLibrary& library)
{
    // Three parts are the least that hold an artifact folder, a version folder and a file.
    // com/google/guava/guava/17.0/guava-17.0.jar loses its file name, then gives version 17.0,
    // artifact guava and, with dots for slashes, group com.google.guava.
    if (!library.server.isEmpty() && library.server.split(QLatin1Char('/')).size() >= 3) {
        const QString folder = library.server.left(library.server.lastIndexOf(QLatin1Char('/')));
        const qsizetype versionAt = folder.lastIndexOf(QLatin1Char('/'));
        const QString version = folder.mid(versionAt + 1);
        const QString rest = folder.left(versionAt);
        const qsizetype artifactAt = rest.lastIndexOf(QLatin1Char('/'));
        const QString artifact = rest.mid(artifactAt + 1);
        // With just three parts, such as foo/1.0/foo-1.0.jar, no slash is left in rest, so foo
        // serves as both group and artifact.
        QString group = artifactAt < 0 ? rest : rest.left(artifactAt);
        group.replace(QLatin1Char('/'), QLatin1Char('.'));
        return group + QLatin1Char(':') + artifact + QLatin1Char(':') + version;
    }
    // The last dash splits name from version: commons-lang3-3.1.jar gives commons-lang3 and 3.1. A
    // dash inside the version moves the split, so guava-17.0-rc1.jar matches neither name below.
    const qsizetype dash = library.file.lastIndexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QString name = library.file.left(dash);
        const QString version = library.file.mid(dash + 1).remove(QStringLiteral(".jar"));
        if (name == QLatin1String("guava"))
            return QStringLiteral("com.google.guava:guava:") + version;
        if (name == QLatin1String("commons-lang3"))
            return QStringLiteral("org.apache.commons:commons-lang3:") + version;
    }
    return QStringLiteral("org.tarvoss.atlauncher:") + library.md5 + QStringLiteral(":1");
}

QString liteLoaderVersion(const QString& md5)
{
    // Built once, on the first call. The keys are lower-case hex and the lookup is case-sensitive,
    // so a digest in upper case finds nothing and gives an empty string.
    static const QHash<QString, QString> versions{
        {QStringLiteral("61179803bcd5fb7790789b790908663d"), QStringLiteral("1.12-SNAPSHOT")},
        {QStringLiteral("1420785ecbfed5aff4a586c5c9dd97eb"), QStringLiteral("1.12.2-SNAPSHOT")},
        {QStringLiteral("073f68e2fcb518b91fd0d99462441714"), QStringLiteral("1.6.2_03")},
        {QStringLiteral("10a15b52fc59b1bfb9c05b56de1097d6"), QStringLiteral("1.6.2_02")},
        {QStringLiteral("b52f90f08303edd3d4c374e268a5acf1"), QStringLiteral("1.6.2_04")},
        {QStringLiteral("ea747e24e03e24b7cad5bc8a246e0319"), QStringLiteral("1.6.2_01")},
        {QStringLiteral("55785ccc82c07ff0ba038fe24be63ea2"), QStringLiteral("1.7.10_01")},
        {QStringLiteral("63ada46e033d0cb6782bada09ad5ca4e"), QStringLiteral("1.7.10_04")},
        {QStringLiteral("7983e4b28217c9ae8569074388409c86"), QStringLiteral("1.7.10_03")},
        {QStringLiteral("c09882458d74fe0697c7681b8993097e"), QStringLiteral("1.7.10_02")},
        {QStringLiteral("db7235aefd407ac1fde09a7baba50839"), QStringLiteral("1.7.10_00")},
        {QStringLiteral("6e9028816027f53957bd8fcdfabae064"), QStringLiteral("1.8")},
        {QStringLiteral("5e732dc446f9fe2abe5f9decaec40cde"), QStringLiteral("1.10-SNAPSHOT")},
        {QStringLiteral("3a98b5ed95810bf164e71c1a53be568d"), QStringLiteral("1.11.2-SNAPSHOT")},
        {QStringLiteral("ba8e6285966d7d988a96496f48cbddaa"), QStringLiteral("1.8.9-SNAPSHOT")},
        {QStringLiteral("8524af3ac3325a82444cc75ae6e9112f"), QStringLiteral("1.11-SNAPSHOT")},
        {QStringLiteral("53639d52340479ccf206a04f5e16606f"), QStringLiteral("1.5.2_01")},
        {QStringLiteral("1fcdcf66ce0a0806b7ad8686afdce3f7"), QStringLiteral("1.6.4_00")},
        {QStringLiteral("531c116f71ae2b11033f9a11a0f8e668"), QStringLiteral("1.6.4_01")},
        {QStringLiteral("4009eeb99c9068f608d3483a6439af88"), QStringLiteral("1.7.2_03")},
        {QStringLiteral("66f343354b8417abce1a10d557d2c6e9"), QStringLiteral("1.7.2_04")},
        {QStringLiteral("ab554c21f28fbc4ae9b098bcb5f4cceb"), QStringLiteral("1.7.2_05")},
        {QStringLiteral("e1d76a05a3723920e2f80a5e66c45f16"), QStringLiteral("1.7.2_02")},
        {QStringLiteral("00318cb0c787934d523f63cdfe8ddde4"), QStringLiteral("1.9-SNAPSHOT")},
        {QStringLiteral("986fd1ee9525cb0dcab7609401cef754"), QStringLiteral("1.9.4-SNAPSHOT")},
        {QStringLiteral("571ad5e6edd5ff40259570c9be588bb5"), QStringLiteral("1.9.4")},
        {QStringLiteral("1cdd72f7232e45551f16cc8ffd27ccf3"), QStringLiteral("1.10.2-SNAPSHOT")},
        {QStringLiteral("8a7c21f32d77ee08b393dd3921ced8eb"), QStringLiteral("1.10.2")},
        {QStringLiteral("b9bef8abc8dc309069aeba6fbbe58980"), QStringLiteral("1.12.1-SNAPSHOT")},
    };
    return versions.value(md5);
}

// Takes the class either as the word after the option or joined to it with an equals sign. For
// "--tweakClass a.B --tweakClass=c.D" with a.B provided, the result is just c.D.
QStringList tweakersOf(const QString& arguments, const QStringList& provided)
{
    static const QString option = QStringLiteral("--tweakClass");
    static const QString joined = QStringLiteral("--tweakClass=");
    QStringList tweakers;
    QString previous;
    for (const QString& part : arguments.split(QLatin1Char(' '))) {
        // Other words, the bare option among them, are only remembered, so that the next word can
        // be recognised as the option's value.
        if (!part.startsWith(joined) && previous != option) {
            previous = part;
            continue;
        }
        const QString tweaker = QString(part).remove(joined);
        // Even a left-out tweaker ends its option, or the next "--tweakClass" would be read as a tweaker.
        previous = tweaker;
        if (!provided.contains(tweaker))
            tweakers.append(tweaker);
    }
    return tweakers;
}

bool writeLocalComponent(const QString& instanceRoot, PackProfile* profile, const VersionFile::Ptr& file)
{
    // A random uid keeps apart the components of one pack, which can bring one for its libraries
    // and another for its main class and tweakers.
    const QString uid = QStringLiteral("org.tarvoss.atlauncher.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    file->uid = uid;
    const QString patches = FS::PathCombine(instanceRoot, QStringLiteral("patches"));
    if (!QDir().mkpath(patches))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves no half-written component file.
    QSaveFile out(FS::PathCombine(patches, uid + QStringLiteral(".json")));
    if (!out.open(QIODevice::WriteOnly) || out.write(OneSixVersionFormat::versionFileToJson(file).toJson(QJsonDocument::Indented)) < 0 ||
        !out.commit()) {
        qCritical() << "Error opening" << out.fileName() << "for writing:" << out.errorString();
        return false;
    }
    // Comes after the commit, so the profile never lists a component whose file could not be
    // saved.
    profile->appendComponent(makeShared<Component>(profile, uid, file));
    return true;
}

}  // namespace ATLauncher
