/*
 * Checks the texts that exportToModList makes from a list of mods, and the Markdown escaping that
 * goes with them. Three mods are built once in initTestCase, and the later tests read them without
 * changing them. The rows of formats_data hold whole expected texts, which formats compares one
 * row at a time. JSON is parsed back instead, and line templates and empty lists are called
 * directly. The last test builds its own mods, whose addresses need encoding or must not become
 * links.
 */
#include "resources/ExportToModList.h"

#include "resources/Mod.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

using namespace ExportToModList;

// Without these declarations addColumn and QFETCH could not carry the two types. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(ExportToModList::Formats)
Q_DECLARE_METATYPE(ExportToModList::OptionalData)

namespace {

std::unique_ptr<Mod> makeMod(const QString& file,
                             const QString& name,
                             const QString& version,
                             const QString& homepage,
                             const QStringList& authors)
{
    auto mod = std::make_unique<Mod>(QFileInfo(QStringLiteral("/nowhere/mods/") + file));
    ModDetails details;
    // Only spaces are removed, so punctuation stays in the id: the second mod's becomes
    // lithium,"the"mod, which lineTemplate expects.
    details.modId = name.toLower().remove(u' ');
    details.name = name;
    details.version = version;
    details.homepage = homepage;
    details.authors = authors;
    mod->setDetails(details);
    return mod;
}

const OptionalData All = OptionalAuthors | OptionalUrl | OptionalVersion | OptionalFileName;

}  // namespace

class ExportToModListTest : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<Mod>> m_owned;
    // Points into m_owned in the same order, and the tests pick mods by index. The pointers hold
    // only while m_owned keeps its entries.
    QList<Mod*> m_mods;

private Q_SLOTS:
    void initTestCase()
    {
        // The underscore and the < need escaping in Markdown and HTML respectively. The underscore
        // in the address shows that a link target is treated differently from text.
        m_owned.push_back(makeMod("sodium.jar", "Sod_ium <3", "0.5.8", "https://example.org/sodium_x", {"JellySquid"}));
        // No version of its own: the metadata's file id stands in.
        auto lithium = makeMod("lithium.jar.disabled", "Lithium, \"the\" mod", "", "", {"Alice", "Bob"});
        Packwiz::V1::Mod metadata;
        metadata.slug = QStringLiteral("lithium");
        metadata.projectId = QStringLiteral("gvQqBUqZ");
        metadata.fileId = 4083243;
        lithium->setMetadata(std::make_shared<Packwiz::V1::Mod>(metadata));
        m_owned.push_back(std::move(lithium));
        // With no version, no authors and an address that is not a web page, this mod shows what
        // each format does about missing parts.
        m_owned.push_back(makeMod("bad.jar", "Bad", "", "javascript:alert(1)", {}));
        for (const auto& mod : m_owned)
            m_mods.append(mod.get());
    }

    void formats_data()
    {
        QTest::addColumn<Formats>("format");
        QTest::addColumn<OptionalData>("data");
        QTest::addColumn<QString>("expected");
        // This mod was given an empty homepage, so the address comes from its metadata. Reading it
        // back keeps the expected texts free of its exact form. Qt Test runs initTestCase before
        // the data functions, so index 1 exists here.
        const QString lithiumPage = m_mods.at(1)->homepage();
        QVERIFY(lithiumPage.startsWith(QStringLiteral("https://")));
        // Missing version and authors vanish together with their brackets and "by". The script
        // address of the last mod appears as plain text in parentheses, not as a link.
        QTest::newRow("html")
            << HTML << All
            << QStringLiteral(
                   "<html><body><ul>\n"
                   "\t<li><a href=\"https://example.org/sodium_x\">Sod_ium &lt;3</a> [0.5.8] by JellySquid (sodium.jar)</li>\n"
                   "\t<li><a href=\"%1\">Lithium, &quot;the&quot; mod</a> [4083243] by Alice, Bob (lithium.jar.disabled)</li>\n"
                   "\t<li>Bad (javascript:alert(1)) (bad.jar)</li>\n"
                   "</ul></body></html>")
                   .arg(lithiumPage);
        QTest::newRow("html name only") << HTML << OptionalData()
                                        << QStringLiteral(
                                               "<html><body><ul>\n\t<li>Sod_ium &lt;3</li>\n\t<li>Lithium, &quot;the&quot; "
                                               "mod</li>\n\t<li>Bad</li>\n</ul></body></html>");
        // Dots are escaped in versions and file names, giving 0\.5\.8, but not in link targets.
        // The brackets around the version belong to the format and stay bare.
        QTest::newRow("markdown") << MARKDOWN << All
                                  << QStringLiteral(
                                         "- [Sod\\_ium \\<3](https://example.org/sodium_x) [0\\.5\\.8] by JellySquid (sodium\\.jar)\n"
                                         "- [Lithium, \"the\" mod](%1) [4083243] by Alice, Bob (lithium\\.jar\\.disabled)\n"
                                         "- Bad (javascript:alert\\(1\\)) (bad\\.jar)")
                                         .arg(lithiumPage);
        QTest::newRow("plain text") << PLAINTXT << All
                                    << QStringLiteral(
                                           "Sod_ium <3 (https://example.org/sodium_x) [0.5.8] by JellySquid (sodium.jar)\n"
                                           "Lithium, \"the\" mod (%1) [4083243] by Alice, Bob (lithium.jar.disabled)\n"
                                           "Bad (javascript:alert(1)) (bad.jar)")
                                           .arg(lithiumPage);
        // Unlike the list formats, CSV keeps a column for each missing value: the last line has
        // three commas in a row, for an empty version and empty authors. Authors are joined by a
        // bare comma, so two of them force quotes around the field, and quotes inside a field are
        // doubled.
        QTest::newRow("csv") << CSV << All
                             << QStringLiteral(
                                    "Sod_ium <3,https://example.org/sodium_x,0.5.8,JellySquid,sodium.jar\n"
                                    "\"Lithium, \"\"the\"\" mod\",%1,4083243,\"Alice,Bob\",lithium.jar.disabled\n"
                                    "Bad,javascript:alert(1),,,bad.jar")
                                    .arg(lithiumPage);
        // The trailing comma after Bad holds the place of its empty version, so each line has two
        // columns.
        QTest::newRow("csv name and version") << CSV << OptionalData(OptionalVersion)
                                              << QStringLiteral("Sod_ium <3,0.5.8\n\"Lithium, \"\"the\"\" mod\",4083243\nBad,");
        // A value outside the known formats gives a text that names its number.
        QTest::newRow("unknown format") << Formats(7) << All << QStringLiteral("unknown format:7");
    }
    void formats()
    {
        QFETCH(Formats, format);
        QFETCH(OptionalData, data);
        QFETCH(QString, expected);
        QCOMPARE(exportToModList(m_mods, format, data), expected);
    }

    void emptyListsGiveEmptyFrames()
    {
        // The tab and line break of the frame remain even with no item between them.
        QCOMPARE(exportToModList({}, HTML, All), QStringLiteral("<html><body><ul>\n\t\n</ul></body></html>"));
        QCOMPARE(exportToModList({}, MARKDOWN, All), QString());
        QCOMPARE(exportToModList({}, CSV, All), QString());
        QCOMPARE(QJsonDocument::fromJson(exportToModList({}, JSON, All).toUtf8()).array().size(), 0);
        QCOMPARE(exportToModList({}, QStringLiteral("{name}")), QString());
    }

    void json()
    {
        // indexOf finds the first occurrence, and the first mod has all five fields, so the
        // positions compared all lie in its object.
        const QString text = exportToModList(m_mods, JSON, All);
        // The writer orders the keys of each object.
        QVERIFY(text.indexOf(QLatin1String("\"authors\"")) < text.indexOf(QLatin1String("\"filename\"")));
        QVERIFY(text.indexOf(QLatin1String("\"filename\"")) < text.indexOf(QLatin1String("\"name\"")));
        QVERIFY(text.indexOf(QLatin1String("\"name\"")) < text.indexOf(QLatin1String("\"url\"")));
        QVERIFY(text.indexOf(QLatin1String("\"url\"")) < text.indexOf(QLatin1String("\"version\"")));
        const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
        QCOMPARE(array.size(), 3);
        QCOMPARE(array.at(0).toObject().value(QStringLiteral("authors")).toArray(), QJsonArray{QStringLiteral("JellySquid")});
        QCOMPARE(array.at(1).toObject().value(QStringLiteral("version")).toString(), QStringLiteral("4083243"));
        const QJsonObject bad = array.at(2).toObject();
        // JSON drops the key of a missing value, where CSV writes an empty column.
        QVERIFY(!bad.contains(QStringLiteral("authors")));
        QVERIFY(!bad.contains(QStringLiteral("version")));
        QCOMPARE(bad.value(QStringLiteral("filename")).toString(), QStringLiteral("bad.jar"));
    }

    void lineTemplate()
    {
        // A placeholder may occur more than once, and a missing value becomes empty text while the
        // spaces around it stay: hence the three spaces before bad.jar.
        QCOMPARE(exportToModList(m_mods, QStringLiteral("{name}|{name} {mod_id} {version} {authors} {filename}")),
                 QStringLiteral("Sod_ium <3|Sod_ium <3 sod_ium<3 0.5.8 JellySquid sodium.jar\n"
                                "Lithium, \"the\" mod|Lithium, \"the\" mod lithium,\"the\"mod 4083243 Alice, Bob lithium.jar.disabled\n"
                                "Bad|Bad bad   bad.jar"));
        // A template without placeholders still gives one line for each mod.
        QCOMPARE(exportToModList(m_mods.mid(0, 2), QStringLiteral("plain")), QStringLiteral("plain\nplain"));
    }

    void markdownEscapesItsEighteenCharacters()
    {
        // The input's own backslash must be doubled only once. Escaping it after the other
        // characters would also double the backslashes just added for them.
        QCOMPARE(toMarkdownEscaped(QStringLiteral("\\`*_{}[]<>()#+-.!|a")),
                 QStringLiteral("\\\\\\`\\*\\_\\{\\}\\[\\]\\<\\>\\(\\)\\#\\+\\-\\.\\!\\|a"));
    }

    // A web page from a mod's metadata cannot end the link early nor become a live script link.
    void markdownLinkTargetsStayWhole()
    {
        // A bare closing parenthesis would end the Markdown target, so ")(" has to come out as
        // %29%28 and the space as %20.
        auto mod = makeMod("x.jar", "X", "", "https://example.org/a page)(x", {});
        QCOMPARE(exportToModList({mod.get()}, MARKDOWN, OptionalUrl), QStringLiteral("- [X](https://example.org/a%20page%29%28x)"));
        // The mixed case matters: a scheme check that compared only lower-case text would let this
        // address through as a link.
        auto script = makeMod("y.jar", "Y", "", "JavaScript://example.org/%0aalert(1)", {});
        QVERIFY(!exportToModList({script.get()}, MARKDOWN, OptionalUrl).contains(QLatin1String("](")));
        QVERIFY(!exportToModList({script.get()}, HTML, OptionalUrl).contains(QLatin1String("href")));
    }
};

QTEST_GUILESS_MAIN(ExportToModListTest)
#include "ExportToModListTest.moc"
