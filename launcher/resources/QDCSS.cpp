/*
 * Collects the properties of all blocks into a map once, at construction; look-ups then only read
 * that map.
 */
#include "resources/QDCSS.h"

// The leading "#" or "." is left out of the captured selector, so "#a" and ".a" share keys. A
// block ends at the first "}", even one inside quotes.
const QRegularExpression QDCSS::s_rulesetRe(QStringLiteral(R"([#.]?(@?\w+?)\s*\{(.*?)\})"), QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression QDCSS::s_ruleRe(QStringLiteral(R"((\S+?)\s*:\s*(?:\"(.*?)(?<!\\)\"|'(.*?)(?<!\\)'|(\S+?))\s*(?:;|$))"));

QDCSS::QDCSS(const QString& text)
{
    auto blocks = s_rulesetRe.globalMatch(text);
    while (blocks.hasNext()) {
        const auto block = blocks.next();
        const QString selector = block.captured(1);
        auto rules = s_ruleRe.globalMatch(block.captured(2));
        while (rules.hasNext()) {
            const auto rule = rules.next();
            QString value = rule.captured(2);
            // At most one of the groups 2 (double quotes), 3 (single quotes) and 4 (bare) holds
            // text.
            if (value.isEmpty())
                value = rule.captured(3);
            if (value.isEmpty())
                value = rule.captured(4);
            m_values[selector + QLatin1Char('.') + rule.captured(1)].append(value);
        }
    }
}

std::optional<QString> QDCSS::get(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.cend() || found->isEmpty())
        return std::nullopt;
    return found->last();
}
