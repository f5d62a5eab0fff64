#include "versionfiles/JavaVersion.h"

#include "utils/StringUtils.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// An empty group, a missing one or a number beyond 32 bits reads as 0.
int number(const QRegularExpressionMatch& match, const QString& group)
{
    bool ok = false;
    const int value = match.captured(group).toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

JavaVersion::JavaVersion(const QString& text)
{
    parse(text);
}

JavaVersion::JavaVersion(int major, int minor, int security, int build, const QString& name)
    : m_major(major), m_minor(minor), m_security(security), m_versionName(name.isNull() ? QStringLiteral("") : name), m_parsed(true)
{
    QStringList parts;
    if (build != 0) {
        m_prerelease = QString::number(build);
        parts.prepend(m_prerelease);
    }
    // A lower part that is written needs its zero parts above it.
    for (const int part : {security, minor}) {
        if (part != 0)
            parts.prepend(QString::number(part));
        else if (!parts.isEmpty())
            parts.prepend(QStringLiteral("0"));
    }
    parts.prepend(QString::number(major));
    m_text = parts.join(QLatin1Char('.'));
}

JavaVersion& JavaVersion::operator=(const QString& text)
{
    parse(text);
    return *this;
}

void JavaVersion::parse(const QString& text)
{
    // Before Java 9 the major version came second: 1.8.0_292.
    static const QRegularExpression withOne(
        QStringLiteral("1[.](?<major>[0-9]+)([.](?<minor>[0-9]+))?(_(?<security>[0-9]+)?)?(-(?<prerelease>[a-zA-Z0-9]+))?"));
    static const QRegularExpression withoutOne(
        QStringLiteral("(?<major>[0-9]+)([.](?<minor>[0-9]+))?([.](?<security>[0-9]+))?(-(?<prerelease>[a-zA-Z0-9]+))?"));

    m_text = text;
    // Not anchored: "openjdk 11.0.2" is 11.0.2.
    const QRegularExpressionMatch match = (text.startsWith(QLatin1String("1.")) ? withOne : withoutOne).match(text);
    m_parsed = match.hasMatch();
    m_major = number(match, QStringLiteral("major"));
    m_minor = number(match, QStringLiteral("minor"));
    m_security = number(match, QStringLiteral("security"));
    m_prerelease = match.captured(QStringLiteral("prerelease"));
}

bool JavaVersion::operator==(const JavaVersion& other) const
{
    if (!m_parsed || !other.m_parsed)
        return m_text == other.m_text;
    // A null and an empty prerelease are the same.
    return m_major == other.m_major && m_minor == other.m_minor && m_security == other.m_security &&
           m_prerelease.compare(other.m_prerelease) == 0;
}

bool JavaVersion::operator<(const JavaVersion& other) const
{
    // Every parsed version comes before every unparsed one: comparing numbers with one and texts with
    // the other would make a cycle ("10" < "1.11" < "1.x" < "10"), which no sort may be given.
    if (m_parsed != other.m_parsed)
        return m_parsed;
    if (!m_parsed)
        return StringUtils::naturalCompare(m_text, other.m_text, Qt::CaseSensitive) < 0;
    if (m_major != other.m_major)
        return m_major < other.m_major;
    if (m_minor != other.m_minor)
        return m_minor < other.m_minor;
    if (m_security != other.m_security)
        return m_security < other.m_security;
    const bool hasPrerelease = !m_prerelease.isEmpty();
    const bool otherHasPrerelease = !other.m_prerelease.isEmpty();
    if (hasPrerelease != otherHasPrerelease)
        return hasPrerelease;
    if (!hasPrerelease)
        return false;
    return StringUtils::naturalCompare(m_prerelease, other.m_prerelease, Qt::CaseSensitive) < 0;
}
