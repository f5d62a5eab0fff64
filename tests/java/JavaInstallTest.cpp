/*
 * Pins down how a Java install shows itself and how it is ordered: by architecture, then version,
 * then path. The rows of order_data feed one test that compares both directly and through a base
 * reference, so the two sets of operators have to agree. A comparison with another kind of version
 * and a real sort complete the picture.
 */
#include "java/JavaInstall.h"

#include "NamedVersion.h"

#include <QTest>

#include <algorithm>

namespace {

JavaInstall install(const QString& architecture, const QString& version, const QString& path)
{
    return JavaInstall(JavaVersion(version), architecture, path);
}

}  // namespace

Q_DECLARE_METATYPE(JavaInstall)

class JavaInstallTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsItsVersionAndArchitecture()
    {
        const JavaInstall java = install("amd64", "17.0.8", "/jvm/17/bin/java");
        QCOMPARE(java.descriptor(), "17.0.8");
        QCOMPARE(java.name(), "17.0.8");
        QCOMPARE(java.typeString(), "amd64");
        // The constructor does not derive this flag from the architecture text, so it is false
        // even for amd64.
        QVERIFY(!java.is64Bit);
    }

    void order_data()
    {
        QTest::addColumn<JavaInstall>("a");
        QTest::addColumn<JavaInstall>("b");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("greater");
        QTest::newRow("architecture first") << install("amd64", "17", "/b") << install("x86", "8", "/a") << true << false << false;
        QTest::newRow("architecture ignores case") << install("AMD64", "8", "/a") << install("amd64", "17", "/a") << true << false << false;
        QTest::newRow("then version") << install("amd64", "8", "/b") << install("amd64", "17", "/a") << true << false << false;
        // Digits in a path count as numbers, so 9 comes before 10; plain text order would put "10"
        // first.
        QTest::newRow("then natural path") << install("amd64", "17", "/jvm/9/java") << install("amd64", "17", "/jvm/10/java") << true
                                           << false << false;
        QTest::newRow("same") << install("amd64", "17", "/a") << install("amd64", "17", "/a") << false << true << false;
        // The order of paths ignores case but equality does not, so neither less nor equal holds
        // and greater comes out true.
        QTest::newRow("letter case only: each greater")
            << install("amd64", "17", "/A") << install("amd64", "17", "/a") << false << false << true;
    }

    void order()
    {
        QFETCH(JavaInstall, a);
        QFETCH(JavaInstall, b);
        QTEST(a < b, "less");
        QTEST(a == b, "equal");
        QTEST(a > b, "greater");
        BaseVersion& base = a;
        QTEST(base < b, "less");
        QTEST(base > b, "greater");
    }

    void againstAnotherKindByName()
    {
        JavaInstall java = install("amd64", "17", "/a");
        NamedVersion other("8");
        BaseVersion& base = java;
        // Names compare as text: "17" is before "8" because '1' is before '8'. Comparing them as
        // versions would give the opposite.
        QVERIFY(base < other);
        QVERIFY(!(base > other));
    }

    void sortJavasSortsAscending()
    {
        QList<BaseVersion::Ptr> list{std::make_shared<JavaInstall>(install("x86", "8", "/c")),
                                     std::make_shared<JavaInstall>(install("amd64", "17", "/b")),
                                     std::make_shared<JavaInstall>(install("amd64", "8", "/a"))};
        // The list holds shared pointers, which std::sort would order by address without this
        // function.
        std::sort(list.begin(), list.end(), sortJavas);
        QStringList order;
        for (const auto& entry : list)
            order.append(entry->typeString() + ' ' + entry->name());
        QCOMPARE(order, QStringList({"amd64 8", "amd64 17", "x86 8"}));
    }
};

QTEST_GUILESS_MAIN(JavaInstallTest)
#include "JavaInstallTest.moc"
