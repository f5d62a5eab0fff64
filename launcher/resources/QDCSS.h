#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// A tiny reader of style-sheet-like text: blocks "selector { property: value; }" become values under
// "selector.property". Text that does not fit the form contributes nothing; nothing is reported.
class QDCSS {
public:
    explicit QDCSS(const QString& text);

    // The last value stored under the key.
    std::optional<QString> get(const QString& key) const;

private:
    static const QRegularExpression s_rulesetRe;
    static const QRegularExpression s_ruleRe;

    QMap<QString, QStringList> m_values;
};
