/*
 * Compares the Java values stored in the instance's settings with what the launch profile allows;
 * no Java is run here. The memory check comes first and only logs, so its message appears even
 * when the version check then fails the step. The version check ends the step in one of three
 * ways: compatible, incompatible but tolerated, or failed with a list of suitable versions.
 */
#include "launch/VerifyJavaInstall.h"

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"
#include "versionfiles/JavaVersion.h"
#include "versionfiles/LaunchProfile.h"

VerifyJavaInstall::VerifyJavaInstall(LaunchTask* parent) : LaunchStep(parent) {}

void VerifyJavaInstall::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    SettingsObject* settings = instance->settings();
    const JavaVersion javaVersion(settings->get(QStringLiteral("JavaVersion")).toString());
    const bool ignoreCompatibility = settings->get(QStringLiteral("IgnoreJavaCompatibility")).toBool();
    const QString architecture = settings->get(QStringLiteral("JavaArchitecture")).toString();
    const int maxMemory = settings->get(QStringLiteral("MaxMemAlloc")).toInt();

    // The limit itself is accepted: with "32", 2049 logs the message and 2048 does not; with
    // another architecture 4096 passes silently.
    if (maxMemory > 2048 && architecture == QLatin1String("32")) {
        emit logLine(tr("Max memory allocation exceeds the supported value.\n"
                        "The selected installation of Java is 32-bit and doesn't support more than 2048MiB of RAM.\n"
                        "The instance may not start due to this."),
                     MessageLevel::Error);
    }

    const auto profile = instance->getPackProfile()->getProfile();
    const QList<int> majors = profile ? profile->getCompatibleJavaMajors() : QList<int>();
    // An empty list, also the result of a missing profile, means no restriction. With 17 and 21
    // listed, Java 17 succeeds here and Java 8 goes on to the branches below.
    if (majors.isEmpty() || majors.contains(javaVersion.major())) {
        emitSucceeded();
        return;
    }
    if (ignoreCompatibility) {
        emit logLine(tr("Java major version is incompatible. Things might break.\n"), MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    QStringList lines{tr("This instance is not compatible with Java version %1.\n"
                         "Please switch to one of the following Java versions for this instance:")
                          .arg(javaVersion.major())};
    for (const int major : majors)
        lines.append(tr("Java version %1").arg(major));
    lines.append(
        tr("Go to instance Java settings to change your Java version or disable the Java compatibility check if you know "
           "what you're doing."));
    emit logLines(lines, MessageLevel::Error);
    emitFailed(QStringLiteral("Incompatible Java major version"));
}
