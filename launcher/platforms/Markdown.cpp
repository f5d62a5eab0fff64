/*
 * Converts through cmark's C interface in UTF-8, frees the returned buffer itself and gives a null
 * string when there is none.
 */
#include "platforms/Markdown.h"

#include <cmark.h>

#include <cstdlib>
#include <memory>

QString markdownToHTML(const QString& markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    std::unique_ptr<char, decltype(&std::free)> html(
        cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_UNSAFE | CMARK_OPT_NOBREAKS), &std::free);
    if (!html)
        return {};
    return QString::fromUtf8(html.get());
}
