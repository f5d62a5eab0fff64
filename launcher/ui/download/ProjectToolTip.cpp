#include "ui/download/ProjectToolTip.h"

namespace ProjectToolTip {

namespace {

constexpr qsizetype longestWhole = 100;
constexpr qsizetype cutLength = 97;

}  // namespace

QString shortened(const QString& description)
{
    if (description.size() <= longestWhole)
        return description;
    const QString start = description.left(cutLength);
    const qsizetype lineBreak = start.lastIndexOf(QLatin1String("<br>"));
    QString cut = lineBreak >= 0 ? start.left(lineBreak) : start;
    const qsizetype space = start.lastIndexOf(QLatin1Char(' '));
    if (space >= 0 && space < cut.size())
        cut.truncate(space);
    return cut + QLatin1String("...");
}

}  // namespace ProjectToolTip
