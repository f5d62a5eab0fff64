#pragma once

#include "java/JavaChecker.h"
#include "launch/LaunchStep.h"

// Finds the Java binary the instance's settings name and probes it, remembering the answer in the
// settings; a binary that is unchanged since the last probe (same path, same modification time) is not
// probed again.
class CheckJava : public LaunchStep {
    Q_OBJECT

public:
    explicit CheckJava(LaunchTask* parent);

    bool canAbort() const override { return false; }

    // The fingerprint the probe's answer is remembered under: the lower-case hexadecimal SHA-1 of the
    // binary's modification time (decimal milliseconds since the epoch), then the path in UTF-8.
    static QString javaSignature(const QString& binary, const QString& path);

private Q_SLOTS:
    void checkJavaFinished(const JavaChecker::Result& result);

protected:
    void executeTask() override;

private:
    void printJavaInfo(const QString& version, const QString& architecture, const QString& realArchitecture, const QString& vendor);
    void logEachLine(const QString& text, MessageLevel level);
    void finishChecked();

    QString m_javaPath;
    QString m_javaSignature;
    JavaChecker::Ptr m_javaChecker;
};
