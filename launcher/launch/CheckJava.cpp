/*
 * Resolves the configured Java, then either reuses the details stored in the instance's settings
 * or starts a probe whose answer arrives in checkJavaFinished. A binary or checker library that
 * cannot be found fails the step before that. The signature is computed ahead of the probe and
 * kept in m_javaSignature, so a valid answer is stored under the state the binary had when the
 * probe began. Reused and fresh details both end in finishChecked.
 */
#include "launch/CheckJava.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaUtils.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

CheckJava::CheckJava(LaunchTask* parent) : LaunchStep(parent) {}

QString CheckJava::javaSignature(const QString& binary, const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The digits and the path are hashed as one run of bytes, so time 1700000000000 and path
    // /usr/bin/java give the hash of "1700000000000/usr/bin/java". For a symbolic link the time is
    // that of its target, so replacing the Java behind the link with one of another time changes
    // the signature.
    hash.addData(QByteArray::number(QFileInfo(binary).lastModified().toMSecsSinceEpoch()));
    hash.addData(path.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void CheckJava::executeTask()
{
    SettingsObject* settings = m_parent->instance()->settings();
    const QString configured = settings->get(QStringLiteral("JavaPath")).toString();
    m_javaPath = FS::ResolveExecutable(configured);
    // Used only to word the advice: an override is mended in the instance's settings, anything
    // else in the global ones.
    const bool perInstance =
        settings->get(QStringLiteral("OverrideJava")).toBool() || settings->get(QStringLiteral("OverrideJavaLocation")).toBool();

    // findExecutable searches PATH for a bare name and gives an empty string for a file that is
    // not executable, so the one test below covers unresolved and unusable paths alike.
    const QString binary = m_javaPath.isEmpty() ? QString() : QStandardPaths::findExecutable(m_javaPath);
    if (binary.isEmpty()) {
        const QString advice = perInstance
                                   ? QStringLiteral(
                                         "The Java binary \"%1\" couldn't be found. Please fix the Java path override in the "
                                         "instance's settings or disable it.")
                                   : QStringLiteral("The Java binary \"%1\" couldn't be found. Please set up Java in the settings.");
        emit logLine(advice.arg(configured), MessageLevel::Warning);
        emitFailed(QStringLiteral("Java path is not valid."));
        return;
    }
    emit logLine(QStringLiteral("Java path is:\n  ") + m_javaPath, MessageLevel::Launcher);

    // Comes before the stored details are looked at, so a missing checker fails the step even when
    // no probe would be needed.
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        const QString error = tr("Java checker library could not be found. Please check your installation.");
        emit logLine(error, MessageLevel::Fatal);
        emitFailed(error);
        return;
    }

    m_javaSignature = javaSignature(binary, m_javaPath);
    const QString storedSignature = settings->get(QStringLiteral("JavaSignature")).toString();
    const QString version = settings->get(QStringLiteral("JavaVersion")).toString();
    const QString architecture = settings->get(QStringLiteral("JavaArchitecture")).toString();
    const QString realArchitecture = settings->get(QStringLiteral("JavaRealArchitecture")).toString();
    const QString vendor = settings->get(QStringLiteral("JavaVendor")).toString();
    // A matching signature is not enough: if one of the four details is empty, the probe runs
    // again.
    const bool known = !version.isEmpty() && !architecture.isEmpty() && !realArchitecture.isEmpty() && !vendor.isEmpty();
    if (storedSignature == m_javaSignature && known) {
        printJavaInfo(version, architecture, realArchitecture, vendor);
        finishChecked();
        return;
    }

    m_javaChecker = makeShared<JavaChecker>(binary, QString(), 0, 0, 0);
    // Connected before start(), so that an answer cannot be missed.
    connect(m_javaChecker.get(), &JavaChecker::checkFinished, this, &CheckJava::checkJavaFinished);
    emit logLine(QStringLiteral("Checking Java version..."), MessageLevel::Launcher);
    m_javaChecker->start();
}

void CheckJava::checkJavaFinished(const JavaChecker::Result& result)
{
    switch (result.validity) {
        case JavaChecker::Result::Validity::Failed:
            // A probe that hangs did start: the error output says where and how long it was waited for.
            emit logLine(result.timedOut ? QStringLiteral("Java probe timed out:") : QStringLiteral("Could not start java:"),
                         MessageLevel::Error);
            logEachLine(result.standardError, MessageLevel::Error);
            emit logLine(QStringLiteral("\nCheck your Java settings."), MessageLevel::Launcher);
            emitFailed(result.timedOut ? QStringLiteral("Java probe timed out!") : QStringLiteral("Could not start java!"));
            return;
        // Unreadable output does not stop the launch. Nothing is stored, so the same binary is
        // probed again next time.
        case JavaChecker::Result::Validity::InvalidOutput:
            emit logLine(QStringLiteral("Java checker returned some invalid data we don't understand:"), MessageLevel::Error);
            logEachLine(result.standardOutput, MessageLevel::Warning);
            emit logLine(QStringLiteral("\nMinecraft might not start properly."), MessageLevel::Launcher);
            finishChecked();
            return;
        case JavaChecker::Result::Validity::Valid: {
            printJavaInfo(result.version.toString(), result.bitness, result.architecture, result.vendor);
            SettingsObject* settings = m_parent->instance()->settings();
            settings->set(QStringLiteral("JavaVersion"), result.version.toString());
            settings->set(QStringLiteral("JavaArchitecture"), result.bitness);
            settings->set(QStringLiteral("JavaRealArchitecture"), result.architecture);
            settings->set(QStringLiteral("JavaVendor"), result.vendor);
            // Stored after the details, so that the new signature does not vouch for values still
            // to be written.
            settings->set(QStringLiteral("JavaSignature"), m_javaSignature);
            finishChecked();
            return;
        }
    }
}

void CheckJava::finishChecked()
{
    // Comes before success is reported, so that steps run afterwards find the updated context.
    m_parent->instance()->updateRuntimeContext();
    emitSucceeded();
}

void CheckJava::logEachLine(const QString& text, MessageLevel level)
{
    // Empty lines are kept, and an empty text still logs one empty line.
    emit logLines(text.split(u'\n'), level);
}

void CheckJava::printJavaInfo(const QString& version, const QString& architecture, const QString& realArchitecture, const QString& vendor)
{
    // arg() with several strings fills all the markers in one pass, so a "%1" inside a vendor name
    // would stay as it is.
    emit logLine(
        QStringLiteral("Java is version %1, using %2 (%3) architecture, from %4").arg(version, architecture, realArchitecture, vendor),
        MessageLevel::Launcher);
}
