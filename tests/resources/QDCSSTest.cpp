/*
 * Checks how a value is looked up in a small CSS-like text by a key made of selector, dot and
 * property. The data rows pair a text and a key with the value expected and a flag that says
 * whether there is one. QTest runs the test body once per row, with a freshly built parser object.
 */
#include "resources/QDCSS.h"

#include <QTest>

class QDCSSTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        const QString block = QStringLiteral("@nilmod {\n  name: \"Foo\";\n  version: '1.0';\n  authors: Alice and Bob;\n}");
        QTest::newRow("double quoted") << block << "@nilmod.name"
                                       << "Foo" << true;
        QTest::newRow("single quoted") << block << "@nilmod.version"
                                       << "1.0" << true;
        // The other two keys are found in this same block, so a miss here comes from the blanks in
        // the bare value.
        QTest::newRow("unquoted value with blanks never matches") << block << "@nilmod.authors"
                                                                  << "" << false;
        QTest::newRow("quoted value with a comma") << "@nilmod { authors: \"Alice, Bob\"; }"
                                                   << "@nilmod.authors"
                                                   << "Alice, Bob" << true;
        // Both blocks define one key; the row fails if the earlier value, A, is kept.
        QTest::newRow("last of two blocks; last rule needs no semicolon") << "@nilmod { name: A; }\n@nilmod { name: B }"
                                                                          << "@nilmod.name"
                                                                          << "B" << true;
        QTest::newRow("escaped quote stays as written") << "@nilmod { name: \"a\\\"b\"; }"
                                                        << "@nilmod.name"
                                                        << "a\\\"b" << true;
        // The mark before the selector is no part of the key: both blocks give a.x, and the later
        // 2 replaces 1.
        QTest::newRow("id and class selectors share a key") << "#a { x: 1 }\n.a { x: 2 }"
                                                            << "a.x"
                                                            << "2" << true;
        // The hyphen ends the word, so my-mod is filed under mod.
        QTest::newRow("only word characters form a selector") << "my-mod { x: 1 }"
                                                              << "mod.x"
                                                              << "1" << true;
        QTest::newRow("no opening brace") << "name: Foo;"
                                          << "name"
                                          << "" << false;
        QTest::newRow("keys are case-sensitive") << "@nilmod { name: A }"
                                                 << "@NILMOD.name"
                                                 << "" << false;
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, present);
        const auto value = QDCSS(text).get(key);
        QCOMPARE(value.has_value(), present);
        // Without a value the optional is empty, and dereferencing it would be undefined
        // behaviour.
        if (present)
            QTEST(*value, "value");
    }
};

QTEST_GUILESS_MAIN(QDCSSTest)
#include "QDCSSTest.moc"
