#pragma once

#include <QString>

// HTML of a Markdown text: raw HTML and every link target pass through, and soft line breaks become
// spaces. Project descriptions and changelogs, release notes and the about dialog use it.
QString markdownToHTML(const QString& markdown);
