/*
 * Accepts text that parses as an absolute URL or names an existing path; everything else stays
 * Intermediate, never Invalid.
 */
#include "ui/creation/UrlValidator.h"

#include <QFileInfo>
#include <QUrl>

QValidator::State UrlValidator::validate(QString& input, int&) const
{
    const QUrl url(input, QUrl::TolerantMode);
    if (url.isValid() && !url.isRelative() && !url.isEmpty())
        return Acceptable;
    if (QFileInfo::exists(input))
        return Acceptable;
    return Intermediate;
}
