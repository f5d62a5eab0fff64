/*
 * Splits a coordinate into parts and builds its text, file name and store path from them. The
 * constructor matches the whole text and then checks the parts; failing either step leaves an
 * invalid object that holds just the text. The methods that build output test validity first, so
 * rejected parts do not reach a path.
 */
#include "versionfiles/GradleCoordinate.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& coordinatePattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([^:@]+):([^:@]+):([^:@]+)(?::([^:@]+))?(?:@([^:@]+))?")));
    return pattern;
}

// A part that cannot add a folder level or climb out of one once it is part of a path.
bool isSafePart(const QString& part)
{
    // Two dots are refused anywhere in a part, so a version such as "1..2" fails too.
    return !part.contains(u'/') && !part.contains(u'\\') && !part.contains(QLatin1String(".."));
}

}  // namespace

GradleSpecifier::GradleSpecifier(const QString& text)
{
    const QRegularExpressionMatch match = coordinatePattern().match(text);
    if (!match.hasMatch()) {
        m_text = text;
        return;
    }
    m_group = match.captured(1);
    m_artifact = match.captured(2);
    m_version = match.captured(3);
    m_classifier = match.captured(4);
    // An unmatched last group is not counted: "a:b:1" ends at index 3 and "a:b:1@zip" at 5. The
    // extension thus stays unset, and fileName() can choose "jar".
    if (match.lastCapturedIndex() == 5)
        m_extension = match.captured(5);
    m_valid = true;
    validateParts();
    // Resetting the object clears the rejected parts, so the text must be stored after it.
    if (!m_valid) {
        *this = GradleSpecifier();
        m_text = text;
    }
}

void GradleSpecifier::validateParts()
{
    // A group beginning with a dot would map to an absolute path.
    m_valid = isSafePart(m_group) && !m_group.startsWith(u'.') && isSafePart(m_artifact) && isSafePart(m_version) &&
              isSafePart(m_classifier) && (!m_extension || isSafePart(*m_extension));
}

GradleSpecifier GradleSpecifier::withClassifier(const QString& classifier) const
{
    GradleSpecifier copy = *this;
    copy.m_classifier = classifier;
    // A new classifier cannot make an invalid coordinate valid, so the check runs only on a valid
    // one.
    if (copy.m_valid)
        copy.validateParts();
    return copy;
}

QString GradleSpecifier::serialize() const
{
    if (!m_valid)
        return m_text;
    QString result = m_group + u':' + m_artifact + u':' + m_version;
    if (!m_classifier.isEmpty())
        result += u':' + m_classifier;
    if (m_extension)
        result += u'@' + *m_extension;
    return result;
}

QString GradleSpecifier::fileName() const
{
    if (!m_valid)
        return QString();
    QString result = m_artifact + u'-' + m_version;
    if (!m_classifier.isEmpty())
        result += u'-' + m_classifier;
    return result + u'.' + m_extension.value_or(QStringLiteral("jar"));
}

QString GradleSpecifier::toPath(const QString& overrideName) const
{
    if (!m_valid)
        return QString();
    if (!overrideName.isEmpty() && !isPlainFileName(overrideName))
        return QString();
    // Only the group's dots become folders: "org.example:lib:1.0" gives
    // "org/example/lib/1.0/lib-1.0.jar".
    QString group = m_group;
    group.replace(u'.', u'/');
    return group + u'/' + m_artifact + u'/' + m_version + u'/' + (overrideName.isEmpty() ? fileName() : overrideName);
}

bool GradleSpecifier::matchName(const GradleSpecifier& other) const
{
    return m_artifact == other.m_artifact && m_group == other.m_group && m_classifier == other.m_classifier;
}

bool GradleSpecifier::isPlainFileName(const QString& name)
{
    // Unlike in isSafePart(), dots within a longer name are accepted: "a..b.jar" is still one path
    // element.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') && !name.contains(u'\\');
}
