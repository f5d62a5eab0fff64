// Text shown from mods and platforms: the game's formatting codes of a 10 KB description must render in
// under 1 ms, and a 100 KB Markdown changelog must become HTML in under 20 ms.
//   RichTextBench [--runs N]

#include <QApplication>

#include "BenchSupport.h"
#include "platforms/Markdown.h"
#include "ui/framework/InfoFrame.h"

namespace {

// A description with a code every few words and some markup characters to escape.
QString description(qsizetype size)
{
    static const QStringList pieces{QStringLiteral("§aGreen "),    QStringLiteral("words & more "), QStringLiteral("§lbold§r "),
                                    QStringLiteral("<3 hearts "),  QStringLiteral("plain text "),   QStringLiteral("§6gold§r\n"),
                                    QStringLiteral("\"quoted\" "), QStringLiteral("§kmagic ")};
    QString text;
    for (int i = 0; text.size() < size; i++)
        text += pieces.at(i % pieces.size());
    return text.left(size);
}

QString changelog(qsizetype size)
{
    QString text;
    for (int release = 1; text.size() < size; release++) {
        text += QStringLiteral("## Version 1.%1\n\nChanges of this release, with a [link](https://quor.example/%1) and `code`.\n\n")
                    .arg(release);
        for (int line = 0; line < 8; line++)
            text += QStringLiteral("- Fixed *issue* number %1 in **the launcher**\n").arg(release * 10 + line);
        text += QStringLiteral("\n```\nsome log output %1\n```\n\n").arg(release);
    }
    return text.left(size);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = BenchSupport::parseRunOptions(app, 20).runs;

    const QString codes = description(10 * 1024);
    const QString markdown = changelog(100 * 1024);
    qsizetype sink = 0;
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("renderColorCodes of 10 KB"),
                      BenchSupport::bestOf(runs, [&] { sink += InfoFrame::renderColorCodes(codes).size(); }), 0);
    BenchSupport::row(QStringLiteral("markdownToHTML of 100 KB"),
                      BenchSupport::bestOf(runs, [&] { sink += markdownToHTML(markdown).size(); }), 0);
    return sink > 0 ? 0 : 1;
}
