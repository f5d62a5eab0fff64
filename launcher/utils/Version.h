#pragma once

#include <QDebug>
#include <QList>
#include <QString>

#include <QtGlobal>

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
    std::weak_ordering compareSectionLists(const Version& other) const;

    QString m_text;
    QList<Span> m_sections;

    // The first 16 bytes of an encoding of the sections whose byte order is the order of versions, so that most
    // comparisons while sorting are decided without reading the text. m_keyLength counts the bytes that are
    // exact; KeyComplete means the encoding ended within them.
    static constexpr quint8 KeyComplete = 0xff;
    static constexpr quint64 AbsentKey = 0x0202020202020202;
    quint64 m_keyHigh = AbsentKey;
    quint64 m_keyLow = AbsentKey;
    quint8 m_keyLength = KeyComplete;
};

QDebug operator<<(QDebug debug, const Version& version);
