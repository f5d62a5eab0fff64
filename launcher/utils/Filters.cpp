/*
 * Wraps single text tests in lambdas that run only when the filter is called; comparisons with a
 * plain pattern are case-sensitive.
 */
#include "utils/Filters.h"

namespace Filters {

Filter startsWith(const QString& pattern)
{
    return [pattern](const QString& text) { return text.startsWith(pattern, Qt::CaseSensitive); };
}

Filter contains(const QString& pattern)
{
    return [pattern](const QString& text) { return text.contains(pattern, Qt::CaseSensitive); };
}

Filter equals(const QString& pattern)
{
    return [pattern](const QString& text) { return text == pattern; };
}

Filter equalsOrEmpty(const QString& pattern)
{
    return [pattern](const QString& text) { return text.isEmpty() || text == pattern; };
}

Filter equalsAny(const QStringList& patterns)
{
    // The empty list needs its own test, since contains would then reject every text.
    return [patterns](const QString& text) { return patterns.isEmpty() || patterns.contains(text, Qt::CaseSensitive); };
}

Filter regexp(const QRegularExpression& expression)
{
    return [expression](const QString& text) { return expression.match(text).hasMatch(); };
}

Filter any(const QList<Filter>& filters)
{
    return [filters](const QString& text) {
        // Stops at the first match, so later filters may not run. An empty std::function throws
        // std::bad_function_call when reached.
        for (const auto& filter : filters) {
            if (filter(text))
                return true;
        }
        return false;
    };
}

}  // namespace Filters
