/*
 * Tests the factories in Filters, each of which returns a callable that accepts or rejects a
 * string. One table runs the filters made from a single pattern, and separate tests cover lists of
 * values, the lifetime of the pattern and the combination of filters with any().
 */
#include "utils/Filters.h"

#include <QTest>

class FiltersTest : public QObject {
    Q_OBJECT

private slots:
    void filters_data()
    {
        // The kind chooses the factory in filters(), where the pattern is "saves" for every row.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("startsWith yes") << "startsWith"
                                        << "saves/world" << true;
        QTest::newRow("startsWith case") << "startsWith"
                                         << "Saves/world" << false;
        QTest::newRow("contains yes") << "contains"
                                      << "my/saves/x" << true;
        QTest::newRow("contains case") << "contains"
                                       << "my/SAVES" << false;
        QTest::newRow("equals yes") << "equals"
                                    << "saves" << true;
        QTest::newRow("equals longer") << "equals"
                                       << "saves2" << false;
        QTest::newRow("equalsOrEmpty empty") << "equalsOrEmpty"
                                             << "" << true;
        QTest::newRow("equalsOrEmpty other") << "equalsOrEmpty"
                                             << "x" << false;
        // The expression is searched for anywhere in the text, not matched against the whole of
        // it.
        QTest::newRow("regexp anywhere") << "regexp"
                                         << "a/saves/b" << true;
        QTest::newRow("regexp no match") << "regexp"
                                         << "a/save/b" << false;
    }
    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const QString pattern = QStringLiteral("saves");
        Filters::Filter filter;
        // A new kind needs its own branch, since any name not listed here is run as regexp.
        if (kind == "startsWith")
            filter = Filters::startsWith(pattern);
        else if (kind == "contains")
            filter = Filters::contains(pattern);
        else if (kind == "equals")
            filter = Filters::equals(pattern);
        else if (kind == "equalsOrEmpty")
            filter = Filters::equalsOrEmpty(pattern);
        else
            filter = Filters::regexp(QRegularExpression(pattern));
        QCOMPARE(filter(text), accepted);
    }

    void equalsAny()
    {
        const auto filter = Filters::equalsAny({"fabric", "quilt"});
        QVERIFY(filter("quilt"));
        QVERIFY(!filter("Quilt"));
        QVERIFY(!filter(""));
        // An empty list accepts everything, the opposite of any() without filters, which rejects
        // everything.
        QVERIFY2(Filters::equalsAny({})("anything"), "an empty list places no restriction");
    }

    void filtersOwnTheirArgument()
    {
        Filters::Filter filter;
        {
            QString pattern = QStringLiteral("abc");
            filter = Filters::startsWith(pattern);
            // The pattern is changed here and destroyed at the end of the block. A filter that
            // kept only a reference would look for "zzz" or read a dead string; one with its own
            // copy still looks for "abc".
            pattern = QStringLiteral("zzz");
        }
        QVERIFY(filter("abcdef"));
    }

    void anyStopsAtTheFirstTrue()
    {
        QStringList asked;
        // Makes filters that note their name when asked. name and answer are captured by copy
        // because they are gone once this lambda returns, while asked is shared by reference and
        // must outlive the filters.
        const auto recording = [&asked](const QString& name, bool answer) {
            return Filters::Filter([&asked, name, answer](const QString&) {
                asked << name;
                return answer;
            });
        };
        const auto filter = Filters::any({recording("a", false), recording("b", true), recording("c", true)});
        QVERIFY(filter("x"));
        // a answers false, so b is asked; b answers true, so c is not.
        QCOMPARE(asked, QStringList({"a", "b"}));
        QVERIFY(!Filters::any({})("x"));
        QVERIFY(!Filters::any({Filters::equals("a")})("b"));
    }
};

QTEST_GUILESS_MAIN(FiltersTest)
#include "FiltersTest.moc"
