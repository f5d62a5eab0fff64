#include "utils/TomlLimits.h"

namespace TomlLimits {

namespace {

// The position after the string that begins at pos (a quote), or the text's end when it is not closed.
size_t skipString(std::string_view text, size_t pos)
{
    const char quote = text[pos];
    const bool escapes = quote == '"';
    const bool multiLine = text.substr(pos, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
    const std::string_view end = multiLine ? text.substr(pos, 3) : text.substr(pos, 1);
    for (pos += end.size(); pos < text.size(); ++pos) {
        const char c = text[pos];
        if (escapes && c == '\\') {
            ++pos;
        } else if (!multiLine && c == '\n') {
            return pos;
        } else if (text.substr(pos, end.size()) == end) {
            return pos + end.size();
        }
    }
    return text.size();
}

}  // namespace

std::optional<QString> refusal(std::string_view text)
{
    // The dots of the key, header or value being read; everything that ends one starts the count again.
    int dots = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        switch (c) {
            case '#':
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
                continue;
            case '"':
            case '\'':
                pos = skipString(text, pos);
                continue;
            case '.':
                if (++dots >= maxDottedParts)
                    return QStringLiteral("a key or table header has more than %1 dotted parts").arg(maxDottedParts);
                break;
            case '=':
            case ',':
            case '[':
            case ']':
            case '{':
            case '}':
            case '\n':
                dots = 0;
                break;
            default:
                break;
        }
        ++pos;
    }
    return std::nullopt;
}

}  // namespace TomlLimits
