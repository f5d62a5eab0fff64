#pragma once

#include <QString>

// A Java version as a runtime reports it ("1.8.0_292-b10", "17.0.8+7", "21-ea"), as a folder names it, or as
// the runtime metadata gives it in numbers: comparable, and kept as text for display. A text in which no
// version is found stays unparsed and compares by its text.
class JavaVersion {
public:
    JavaVersion() = default;
    JavaVersion(const QString& text);
    // The build number, when not 0, becomes the prerelease and the last part of the text.
    JavaVersion(int major, int minor, int security, int build = 0, const QString& name = QString());

    JavaVersion& operator=(const QString& text);

    QString toString() const { return m_text; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int security() const { return m_security; }
    // Null when there is none.
    QString prerelease() const { return m_prerelease; }
    // The name given to the numeric constructor.
    QString versionName() const { return m_versionName; }
    bool isParsed() const { return m_parsed; }

    // Java 9 and later.
    bool isModular() const { return m_parsed && m_major > 8; }
    // Java 18 and later.
    bool defaultsToUtf8() const { return m_parsed && m_major > 17; }

    bool operator==(const JavaVersion& other) const;
    // A prerelease sorts before its release; every parsed version before every unparsed one, which
    // compare by their texts.
    bool operator<(const JavaVersion& other) const;
    bool operator<=(const JavaVersion& other) const { return *this < other || *this == other; }
    bool operator>(const JavaVersion& other) const { return !(*this < other) && !(*this == other); }
    bool operator>=(const JavaVersion& other) const { return !(*this < other); }

private:
    void parse(const QString& text);

    QString m_text;
    int m_major = 0;
    int m_minor = 0;
    int m_security = 0;
    QString m_versionName = QStringLiteral("");
    bool m_parsed = false;
    QString m_prerelease;
};
