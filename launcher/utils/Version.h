#pragma once

#include <QDebug>
#include <QList>
#include <QString>

#include <compare>

// A version text that orders section by section: runs of digits by value, everything else by character code,
// pre-release suffixes below the release they precede, and nothing after a '+'.
class Version {
public:
    struct Section {
        enum class Kind : quint8 { Absent = 0, Other = 1, Numeric = 2, PreRelease = 3 };

        Kind kind = Kind::Absent;
        QString text;  // for Numeric without its leading '0' characters

        std::weak_ordering operator<=>(const Section& other) const;
        bool operator==(const Section& other) const { return (*this <=> other) == 0; }
    };

    Version() = default;
    explicit Version(const QString& text);

    // The text the version was made from, unchanged.
    QString toString() const { return m_text; }
    QList<Section> sections() const;

    std::weak_ordering operator<=>(const Version& other) const;
    bool operator==(const Version& other) const { return (*this <=> other) == 0; }

private:
    // Sections are kept as ranges of the text, so that a version costs two allocations however long it is.
    struct Span {
        qsizetype begin;
        qsizetype length;
        Section::Kind kind;
    };

    void parse();
    QStringView textOf(const Span& span) const { return QStringView(m_text).sliced(span.begin, span.length); }

    QString m_text;
    QList<Span> m_sections;
};

QDebug operator<<(QDebug debug, const Version& version);
