#pragma once

#include <QChar>
#include <QStringView>

// Walking UTF-16 text by whole characters, so that a letter or digit outside the basic plane is one character.
namespace CodePoints {

struct CodePoint {
    char32_t value;
    qsizetype width;  // UTF-16 code units taken by the character: 1 or 2
};

// The character starting at index i (0 <= i < text.size()); an unpaired surrogate stands for itself.
inline CodePoint at(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// An ASCII '0' to '9', or any other character of the Unicode category "decimal digit".
inline bool isDecimalDigit(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

}  // namespace CodePoints
