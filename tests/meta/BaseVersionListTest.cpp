/*
 * Checks what a version list gets from BaseVersionList when its subclass supplies little more than
 * storage: the roles data() answers, role names, row and column counts, lookup, the recommended
 * row and the ordering of versions. FixedList keeps its versions in a QList and exposes them
 * through at() and count(), so the results of data(), findVersion() and getRecommended() come from
 * the base working on those calls. NamedVersion supplies the strings that the base reads. The
 * tests share no state; each builds its own lists or versions.
 */
#include "meta/BaseVersionList.h"

#include <QMetaType>
#include <QTest>

namespace {

class NamedVersion : public BaseVersion {
public:
    NamedVersion(QString id, QString name, QString type = QStringLiteral("release"))
        : m_id(std::move(id)), m_name(std::move(name)), m_type(std::move(type))
    {
    }
    QString descriptor() const override { return m_id; }
    QString name() const override { return m_name; }
    QString typeString() const override { return m_type; }

private:
    QString m_id;
    QString m_name;
    QString m_type;
};

// A list of fixed versions that leaves every default of the base in place.
class FixedList : public BaseVersionList {
    Q_OBJECT
public:
    explicit FixedList(QList<BaseVersion::Ptr> versions = {}) : m_versions(std::move(versions)) {}

    Task::Ptr getLoadTask(bool) override { return nullptr; }
    bool isLoaded() const override { return true; }
    BaseVersion::Ptr at(int i) const override { return m_versions.at(i); }
    int count() const override { return int(m_versions.size()); }
    void sortVersions() override {}

    QList<BaseVersion::Ptr> received;

protected Q_SLOTS:
    // Records the argument and nothing else: m_versions stays as constructed, so count() and at()
    // do not change after the slot has run.
    void updateListData(QList<BaseVersion::Ptr> versions) override { received = versions; }

private:
    QList<BaseVersion::Ptr> m_versions;
};

BaseVersion::Ptr version(const QString& id, const QString& name, const QString& type = QStringLiteral("release"))
{
    return std::make_shared<NamedVersion>(id, name, type);
}

}  // namespace

class BaseVersionListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultDataAnswersItsRolesOnly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("version is the name") << 0 << int(BaseVersionList::VersionRole) << QVariant("java17");
        QTest::newRow("id is the descriptor") << 0 << int(BaseVersionList::VersionIdRole) << QVariant("17.0.8");
        QTest::newRow("type") << 1 << int(BaseVersionList::TypeRole) << QVariant("snapshot");
        // The lowercase "java" of "java17" turns into "Java ", giving "Java 17", while "Java8" in
        // the next row comes back unchanged.
        QTest::newRow("java major of java17") << 0 << int(BaseVersionList::JavaMajorRole) << QVariant("Java 17");
        QTest::newRow("capital J stays") << 1 << int(BaseVersionList::JavaMajorRole) << QVariant("Java8");
        QTest::newRow("role outside the table") << 0 << int(BaseVersionList::ParentGameVersionRole) << QVariant();
        QTest::newRow("sort role") << 0 << int(BaseVersionList::SortRole) << QVariant();
        // The list built by the test has rows 0 and 1, so row 2 must give an invalid QVariant
        // without reaching FixedList::at(), where QList::at() requires an index in range.
        QTest::newRow("one past the end") << 2 << int(BaseVersionList::VersionRole) << QVariant();
    }
    void defaultDataAnswersItsRolesOnly()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        FixedList list({version("17.0.8", "java17"), version("8", "Java8", "snapshot")});
        QCOMPARE(list.data(list.index(row), role), expected);
    }

    void pointerRoleHoldsTheVersion()
    {
        const BaseVersion::Ptr first = version("1", "one");
        FixedList list({first});
        QCOMPARE(list.data(list.index(0), BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>(), first);
    }

    void rolesAreNamedForChoosers()
    {
        FixedList list;
        const QHash<int, QByteArray> names = list.roleNames();
        const QList<QByteArray> expected{"version", "versionId", "parentGameVersion", "recommended", "latest",      "type",
                                         "branch",  "path",      "javaName",          "javaMajor",   "architecture"};
        // The roles are consecutive numbers: "version" is 257 and "architecture", at i = 10, is
        // 267, which leaves 268 for SortRole. A role inserted in the middle shifts those after it
        // and fails here.
        for (int i = 0; i < expected.size(); i++)
            QCOMPARE(names.value(257 + i), expected.at(i));
        QVERIFY(!names.contains(BaseVersionList::VersionPointerRole));
        QVERIFY(!names.contains(BaseVersionList::SortRole));
        QCOMPARE(names.value(Qt::DisplayRole), "display");
        QCOMPARE(int(BaseVersionList::SortRole), 268);
        // 262 is 257 + 5, the role named "type".
        QCOMPARE(list.providesRoles(), (BaseVersionList::RoleList{256, 257, 258, 262}));
    }

    void flatListOfOneColumn()
    {
        FixedList list({version("1", "one"), version("2", "two")});
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.columnCount(), 1);
        QCOMPARE(list.rowCount(list.index(0)), 0);
        QCOMPARE(list.columnCount(list.index(0)), 0);
    }

    void findVersionMatchesTheDescriptorExactly()
    {
        // "a" is a name and not a descriptor, so looking it up must find nothing; a descriptor
        // that differs in case is a miss too.
        const BaseVersion::Ptr lower = version("1.20-pre1", "a");
        FixedList list({version("1.19", "b"), lower});
        QCOMPARE(list.findVersion("1.20-pre1"), lower);
        QVERIFY(!list.findVersion("1.20-PRE1"));
        QVERIFY(!list.findVersion("a"));
    }

    void recommendedIsTheFirstRow()
    {
        // With no rows the result is a null pointer, so callers have to test it before use.
        FixedList empty;
        QVERIFY(!empty.getRecommended());
        const BaseVersion::Ptr first = version("2", "two");
        FixedList list({first, version("1", "one")});
        QCOMPARE(list.getRecommended(), first);
    }

    void versionsCompareByName()
    {
        NamedVersion a("x", "same");
        NamedVersion b("y", "same");
        QVERIFY(!(a < b));
        QVERIFY(!(a > b));
        // The descriptors are equal, so the order comes from the names alone. 'A' (65) sorts
        // before 'a' (97); a case-insensitive comparison would see a tie.
        NamedVersion lower("z", "Alpha");
        NamedVersion upper("z", "alpha");
        QVERIFY(lower < upper);
        QVERIFY(upper > lower);
    }

    void typesTravelByName()
    {
        FixedList list;
        QVERIFY(QMetaType::fromName("BaseVersion::Ptr").isValid());
        QVERIFY(QMetaType::fromName("QList<BaseVersion::Ptr>").isValid());
        const QList<BaseVersion::Ptr> versions{version("1", "one")};
        // Invocation by name does not apply C++ access rules, so the protected slot is reachable,
        // but the type text in Q_ARG has to match the slot's signature. The list lives in the
        // calling thread, so the slot has run when the call returns.
        QVERIFY(QMetaObject::invokeMethod(&list, "updateListData", Q_ARG(QList<BaseVersion::Ptr>, versions)));
        QCOMPARE(list.received, versions);
    }
};

QTEST_GUILESS_MAIN(BaseVersionListTest)
#include "BaseVersionListTest.moc"
