#pragma once

#include <QString>

#include <optional>

// A Maven coordinate group:artifact:version[:classifier][@extension], and where its file lies in a
// Maven-style library store. Coordinates come from downloaded files and become file paths, so a part that
// could leave the store (a slash, a backslash, "..", or a group that maps to an absolute path) makes the
// coordinate invalid.
class GradleSpecifier {
public:
    GradleSpecifier() = default;
    explicit GradleSpecifier(const QString& text);

    bool valid() const { return m_valid; }
    QString group() const { return m_group; }
    QString artifact() const { return m_artifact; }
    QString version() const { return m_version; }
    QString classifier() const { return m_classifier; }
    std::optional<QString> extension() const { return m_extension; }

    // The same coordinate with another classifier; invalid when the classifier is not a safe part.
    GradleSpecifier withClassifier(const QString& classifier) const;

    // The text form; for an invalid coordinate the text it was read from.
    QString serialize() const;
    // artifact-version[-classifier].extension ("jar" when none); null for an invalid coordinate.
    QString fileName() const;
    // group/with/slashes/artifact/version/fileName, with overrideName as the file name when it is non-empty.
    // Null for an invalid coordinate, or when overrideName is not a plain file name.
    QString toPath(const QString& overrideName = QString()) const;
    // group:artifact.
    QString artifactPrefix() const { return m_group + u':' + m_artifact; }
    // Same group, artifact and classifier; version and extension do not count.
    bool matchName(const GradleSpecifier& other) const;

    // Whether a name can be used as the last element of a store path without leaving its folder.
    static bool isPlainFileName(const QString& name);

private:
    void validateParts();

    QString m_text;
    QString m_group;
    QString m_artifact;
    QString m_version;
    QString m_classifier;
    std::optional<QString> m_extension;
    bool m_valid = false;
};
