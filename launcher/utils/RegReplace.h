#pragma once

#include <QRegularExpression>
#include <QString>

// One rewrite rule: every match of the expression becomes the replacement, in which \1 to \9 stand for the
// expression's captures.
struct RegReplace {
    RegReplace(QRegularExpression expression, QString replacement) : expression(std::move(expression)), replacement(std::move(replacement))
    {
        this->expression.optimize();
    }

    QRegularExpression expression;
    QString replacement;
};
