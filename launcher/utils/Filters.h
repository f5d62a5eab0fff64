#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

// Ready-made text predicates. Each returned filter owns a copy of its argument.
namespace Filters {

using Filter = std::function<bool(const QString&)>;

Filter startsWith(const QString& pattern);
Filter contains(const QString& pattern);
Filter equals(const QString& pattern);
// Also true for the empty text, so items without a value pass.
Filter equalsOrEmpty(const QString& pattern);
// True for every text when the list is empty.
Filter equalsAny(const QStringList& patterns);
// The expression may match anywhere in the text.
Filter regexp(const QRegularExpression& expression);
// True when one of the filters is; false for an empty list.
Filter any(const QList<Filter>& filters);

}  // namespace Filters
