#pragma once

#include "versionfiles/Library.h"
#include "versionfiles/ProblemProvider.h"
#include "versionfiles/RuntimeContext.h"

#include "TestSupport.h"

#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// Platforms and JSON shorthands shared by the component tests.
namespace ComponentsTestSupport {

inline RuntimeContext context(const char* system, const char* realArchitecture, const char* bits = "64")
{
    return RuntimeContext{QString::fromLatin1(bits), QString::fromLatin1(realArchitecture), QString::fromLatin1(system)};
}

inline RuntimeContext linux64()
{
    return context("linux", "amd64");
}
inline RuntimeContext linuxArm()
{
    return context("linux", "aarch64");
}
inline RuntimeContext windows64()
{
    return context("windows", "amd64");
}
inline RuntimeContext windows32()
{
    return context("windows", "x86", "32");
}
inline RuntimeContext windowsArm()
{
    return context("windows", "aarch64");
}
inline RuntimeContext mac64()
{
    return context("osx", "amd64");
}
inline RuntimeContext macArm()
{
    return context("osx", "aarch64");
}

// A platform by name, for data tables.
inline RuntimeContext platform(const QString& name)
{
    if (name == QLatin1String("linux-x86_64"))
        return linux64();
    if (name == QLatin1String("linux-arm64"))
        return linuxArm();
    if (name == QLatin1String("windows-x86_64"))
        return windows64();
    if (name == QLatin1String("windows-x86"))
        return windows32();
    if (name == QLatin1String("windows-arm64"))
        return windowsArm();
    if (name == QLatin1String("osx-x86_64"))
        return mac64();
    if (name == QLatin1String("osx-arm64"))
        return macArm();
    qFatal("unknown platform %s", qPrintable(name));
}

// JSON written with single quotes, so that test data needs no escaping (and no raw strings, which moc
// misreads when they hold "//" or span lines).
inline QByteArray json(QByteArray text)
{
    return text.replace('\'', '"');
}

inline QJsonDocument document(const QByteArray& text)
{
    return QJsonDocument::fromJson(json(text));
}

inline QJsonObject object(const QByteArray& text)
{
    return document(text).object();
}

// The bytes of a real vendor version file ("1.12.2", ...).
inline QByteArray vendorFixture(const QString& version)
{
    QFile file(TestSupport::fixturePath("real/version/" + version + ".json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(version));
    return file.readAll();
}

inline QStringList descriptions(const ProblemProvider& problems)
{
    QStringList result;
    for (const PatchProblem& problem : problems.getProblems())
        result.append(problem.description);
    return result;
}

// The coordinates of libraries, in order.
inline QStringList names(const QList<Library::Ptr>& libraries)
{
    QStringList result;
    for (const Library::Ptr& library : libraries)
        result.append(library->name().serialize());
    return result;
}

using TestSupport::errorOf;

}  // namespace ComponentsTestSupport
