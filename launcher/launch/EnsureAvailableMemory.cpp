/*
 * Weighs the memory settings against the free memory the machine reports, and lets the launch go
 * on, warns or asks. Enough free memory, or an unknown amount, ends the step at once with success.
 */
#include "launch/EnsureAvailableMemory.h"

#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "utils/HardwareInfo.h"
#include "utils/UserQuestions.h"

#include <algorithm>

EnsureAvailableMemory::EnsureAvailableMemory(LaunchTask* parent, MinecraftInstance* instance) : LaunchStep(parent), m_instance(instance) {}

bool EnsureAvailableMemory::isShortOfMemory(quint64 requestedMiB, quint64 availableMiB)
{
    // For 4096 MiB requested the limit is 2867.2, so 2867 MiB free is short and 2868 is enough.
    // Doubles keep the fraction.
    return double(requestedMiB) * 0.7 > double(availableMiB);
}

void EnsureAvailableMemory::executeTask()
{
    const quint64 available = HardwareInfo::availableRamMiB();
    // A machine that does not tell its free memory is not asked about.
    if (available == 0) {
        emitSucceeded();
        return;
    }
    SettingsObject* settings = m_instance->settings();
    // Taking the larger value means that a minimum set above the maximum still counts. A setting
    // that is no number reads as 0.
    const quint64 requested =
        std::max(settings->get(QStringLiteral("MinMemAlloc")).toULongLong(), settings->get(QStringLiteral("MaxMemAlloc")).toULongLong());
    if (!isShortOfMemory(requested, available)) {
        emitSucceeded();
        return;
    }
    const QString shortage = tr("Not enough RAM available to launch this instance");
    if (settings->get(QStringLiteral("LowMemWarning")).toBool()) {
        UserQuestions::Question question;
        question.title = tr("Low free memory");
        question.text = tr("There might not be enough free RAM to launch this instance with the current memory settings.\n\n"
                           "Maximum allocated: %1 MiB\nFree: %2 MiB (out of %3 MiB total)\n\n"
                           "Launch anyway? This may cause slowdowns in the game and your system.")
                            .arg(requested)
                            .arg(available)
                            .arg(HardwareInfo::totalRamMiB());
        question.icon = UserQuestions::Icon::Warning;
        question.buttons = UserQuestions::Yes | UserQuestions::No;
        question.defaultButton = UserQuestions::No;
        // Only Yes goes on; every other answer fails the step.
        if (UserQuestions::askCurrent(question).button != UserQuestions::Yes) {
            emit logLine(shortage, MessageLevel::Fatal);
            emitFailed(shortage);
            return;
        }
    }
    // Reached after a Yes and also when the question is turned off, so the shortage is in the log
    // either way.
    emit logLine(shortage, MessageLevel::Warning);
    emitSucceeded();
}
