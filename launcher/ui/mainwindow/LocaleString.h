#pragma once

#include <QString>

// A group name ordered by the user's locale collation. Names that the collation ranks equal (one with a
// soft hyphen and one without, say) are ordered by their exact text, so every distinct name keeps a
// group of its own.
class LocaleString : public QString {
public:
    LocaleString(const QString& text) : QString(text) {}

    bool operator<(const LocaleString& other) const
    {
        const int order = localeAwareCompare(other);
        return order < 0 || (order == 0 && QString::compare(*this, other) < 0);
    }
};
