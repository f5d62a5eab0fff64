#pragma once

#include <QString>

// The name of the channel between copies of the program: every copy that should hand its request to
// the same running copy derives the same text.
class ApplicationId {
public:
    // From the program file's path, and the login session where the system has one.
    static ApplicationId fromTraditionalApp();
    // "zl" and the first 12 hexadecimal digits of the SHA-1 of the path, "-" and the version. Callers
    // pass the canonical path, so every spelling of one folder gives one id.
    static ApplicationId fromPathAndVersion(const QString& dataPath, const QString& version);
    static ApplicationId fromCustomId(const QString& id);
    static ApplicationId fromRawString(const QString& id);

    QString toString() const;

private:
    explicit ApplicationId(QString id);

    QString m_id;
};
