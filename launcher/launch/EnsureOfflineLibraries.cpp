/*
 * Gathers the library files the instance's profile names and fails the launch when some are not on
 * disk, after listing all of them at once. Files are tested for existence only, not for their
 * content.
 */
#include "launch/EnsureOfflineLibraries.h"

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "versionfiles/LaunchProfile.h"

#include <QFileInfo>

void EnsureOfflineLibraries::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    QStringList files;
    // As files is passed twice, both kinds of path end up in one list and are checked alike.
    // Without a profile the list stays empty and the step succeeds.
    if (const auto profile = instance->getPackProfile()->getProfile())
        profile->getLibraryFiles(instance->runtimeContext(), files, files, instance->getLocalLibraryPath(), instance->binRoot(), false);
    QStringList missing;
    for (const QString& file : files) {
        // A symbolic link whose target is gone counts as missing too.
        if (!QFileInfo::exists(file))
            missing << QStringLiteral("  ") + file;
    }
    if (missing.isEmpty()) {
        emitSucceeded();
        return;
    }
    emit logLine(QStringLiteral("Missing libraries:"), MessageLevel::Error);
    emit logLines(missing, MessageLevel::Error);
    // An offline account cannot sign in to fetch them: say what gets them.
    emit logLine(tr("\nThis instance cannot be launched because some libraries are missing or have not been downloaded yet. Download "
                    "them with \"Download all\" on the Version page of the instance, or launch it once with a Microsoft account while "
                    "connected to the Internet."),
                 MessageLevel::Fatal);
    emitFailed(QStringLiteral("Required libraries are missing"));
}
