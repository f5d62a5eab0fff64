/*
 * Hands ModUtils::ReadNilModInfo a style sheet text and an entry name, and checks that the
 * descriptive fields come from the "@nilmod" block while the id follows the entry name.
 */
#include "resources/NilMetadata.h"

#include <QTest>

class NilMetadataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fields()
    {
        const auto details = ModUtils::ReadNilModInfo(
            "@nilmod {\n  name: \"Nil Mod\";\n  description: \"Does nothing.\";\n  authors: \"Alice, Bob\";\n  version: \"2.0\";\n}\n",
            QStringLiteral("nilmod.nilmod.css"));
        QCOMPARE(details.modId, "nilmod");
        QCOMPARE(details.name, "Nil Mod");
        QCOMPARE(details.description, "Does nothing.");
        // The authors string stays one list entry; its comma does not split it into two.
        QCOMPARE(details.authors, QStringList{"Alice, Bob"});
        QCOMPARE(details.version, "2.0");
        QCOMPARE(details.loader.value(), 0);
    }

    void idFromTheEntryName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "foo.nilmod.css"
                               << "foo";
        QTest::newRow("in a folder") << "dir/foo.nilmod.css"
                                     << "dir/foo";
        // The ".nilmod.css" ending is matched by case: "foo.nilmod.css" gives "foo", but this name
        // is kept whole.
        QTest::newRow("capitals are kept") << "FOO.NILMOD.CSS"
                                           << "FOO.NILMOD.CSS";
        QTest::newRow("no style sheet seen") << ""
                                             << "";
    }
    void idFromTheEntryName()
    {
        QFETCH(QString, entry);
        // Text without a "@nilmod" block still yields an id; the version falls back to "?" and the
        // name stays empty.
        const auto details = ModUtils::ReadNilModInfo("not a style sheet", entry);
        QTEST(details.modId, "id");
        QCOMPARE(details.version, "?");
        QVERIFY(details.name.isEmpty());
    }
};

QTEST_GUILESS_MAIN(NilMetadataTest)
#include "NilMetadataTest.moc"
