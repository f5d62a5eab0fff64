/*
 * Checks that a list of Java runtimes fills itself from a metadata version, keeps those for this
 * platform, sorts them greatest first and offers them through model roles. A test serves a version
 * document from a local metadata service, builds the list over a version with the same uid and id,
 * and runs the load task. The document must be served before the load starts; where none is
 * served, the load fails. Warnings are part of the checked behaviour as well.
 */
#include "java/VersionList.h"

#include "../meta/MetaTestSupport.h"
#include "meta/VersionList.h"
#include "utils/SysInfo.h"

#include <QSignalSpy>
#include <QTest>

using namespace MetaTests;

namespace {

// This uid is used in the served path, in the document and in the Meta::Version, and has to be the
// same in all three for the load to find its document.
const QString uid = QStringLiteral("net.minecraft.java");

// The security number becomes the last part of the version: major 17 with security 8 reads as
// 17.0.8.
QJsonObject runtimeEntry(const QString& name, const QString& os, int security, const QString& time, const QString& packageType = "jre")
{
    return QJsonObject{{"name", name},
                       {"vendor", "mojang"},
                       {"url", "https://r.example/" + name + ".json"},
                       {"releaseTime", time},
                       {"downloadType", "manifest"},
                       {"packageType", packageType},
                       {"runtimeOS", os},
                       {"version", QJsonObject{{"major", 17}, {"security", security}}}};
}

QJsonObject versionWithRuntimes(const QString& id, const QJsonArray& runtimes)
{
    QJsonObject document = versionDocument(uid, id, 100, "Java " + id);
    document.insert("runtimes", runtimes);
    return document;
}

QStringList rows(const Java::VersionList& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); i++) {
        // The list hands out base pointers, while the release time belongs to the Java metadata.
        // The result is used unchecked, so the rows must all be of that type.
        const auto runtime = std::dynamic_pointer_cast<Java::Metadata>(list.at(i));
        rows.append(runtime->name() + ' ' + runtime->descriptor() + ' ' + runtime->releaseTime().toString(Qt::ISODate));
    }
    return rows;
}

}  // namespace

class JavaVersionListTest : public QObject {
    Q_OBJECT

    MetaService m_service;
    // Asked of the running machine, so that the entries made with it match on whatever
    // architecture the tests run.
    QString m_platform = SysInfo::getSupportedJavaArchitecture();

private Q_SLOTS:
    void initTestCase()
    {
        // Without a known platform no entry could match. A failure here keeps the other tests from
        // running.
        QVERIFY(!m_platform.isEmpty());
        QVERIFY(m_service.start());
    }
    void init() { QVERIFY(m_service.prepare()); }

    void listsThisPlatformsRuntimesGreatestFirst()
    {
        // Three of the five entries should remain: one names another platform and one has no
        // platform at all.
        m_service.serve(
            uid + "/java17.json",
            versionWithRuntimes("java17", {runtimeEntry("jre-a", m_platform, 8, "2024-01-01T00:00:00Z"),
                                           runtimeEntry("jre-other", "windows-arm64-none", 20, "2024-01-01T00:00:00Z"),
                                           runtimeEntry("jre-a", m_platform, 10, "2024-01-01T00:00:00Z", "jdk"),
                                           runtimeEntry("jre-b", m_platform, 8, "2024-02-01T00:00:00Z"), QJsonObject{{"name", "no-os"}}}));
        const auto version = std::make_shared<Meta::Version>(uid, "java17");
        Java::VersionList list(version);
        QVERIFY(!list.isLoaded());
        // Building the list over a version that is not loaded starts nothing; it stays empty until
        // the load task has run.
        QCOMPARE(list.count(), 0);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

        const Task::Ptr task = list.getLoadTask(false);
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // A running load is handed out again and rebuilds the list once.
        QCOMPARE(list.getLoadTask(false), task);
        QVERIFY(finished.wait());
        QVERIFY(task->wasSuccessful());

        QVERIFY(list.isLoaded());
        QCOMPARE(reset.count(), 1);
        // Versions compare by number, so 17.0.10 precedes 17.0.8. Of the two runtimes with 17.0.8,
        // jre-b leads, being both the later release and the greater name.
        QCOMPARE(rows(list), QStringList({"jre-a 17.0.10 2024-01-01T00:00:00Z", "jre-b 17.0.8 2024-02-01T00:00:00Z",
                                          "jre-a 17.0.8 2024-01-01T00:00:00Z"}));

        const QModelIndex first = list.index(0);
        QCOMPARE(first.data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>(), list.at(0));
        QCOMPARE(first.data(BaseVersionList::VersionRole), QVariant("17.0.10"));
        QCOMPARE(first.data(BaseVersionList::VersionIdRole), QVariant("17.0.10"));
        // Despite the role's name this is the full version text, not just the major number.
        QCOMPARE(first.data(BaseVersionList::JavaMajorRole), QVariant("17.0.10"));
        QCOMPARE(first.data(BaseVersionList::RecommendedRole), QVariant(false));
        QCOMPARE(first.data(BaseVersionList::TypeRole), QVariant("jdk"));
        QCOMPARE(first.data(BaseVersionList::JavaNameRole), QVariant("jre-a"));
        QCOMPARE(first.data(Meta::VersionList::TimeRole).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
        // The sort value is the negated row number, so the first row has the greatest and a
        // descending sort keeps the list's own order.
        QCOMPARE(list.index(1).data(BaseVersionList::SortRole), QVariant(-1));
        QCOMPARE(list.index(2).data(BaseVersionList::SortRole), QVariant(-2));
        QVERIFY(!first.data(BaseVersionList::PathRole).isValid());
        // Only rows 0 to 2 exist. Asking for row 3 must give an invalid value rather than read
        // past the end.
        QVERIFY(!list.data(list.index(3), BaseVersionList::VersionRole).isValid());
        // Compared as plain numbers, so renumbering the role enum breaks this check as well.
        QCOMPARE(list.providesRoles(), BaseVersionList::RoleList({256, 258, 257, 260, 265, 262, 357}));

        // A list over a version that is loaded already is filled at once.
        Java::VersionList second(version);
        QCOMPARE(second.count(), 3);
    }

    void failedLoadLeavesTheListAlone()
    {
        // No document is served for this id, so the load cannot succeed.
        const auto version = std::make_shared<Meta::Version>(uid, "java8");
        Java::VersionList list(version);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        const Task::Ptr task = list.getLoadTask(false);
        QVERIFY(runToEnd(*task));
        QVERIFY(!task->wasSuccessful());
        // A failed load must not reset the model, or attached views would lose their selection for
        // nothing.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(list.count(), 0);
    }

    void noRuntimesIsWarnedAboutOtherPlatformsNot()
    {
        // Two ways to end with an empty list: runtimes that are all for another platform, which is
        // normal, and no runtimes whatsoever, which deserves a warning.
        m_service.serve(uid + "/java21.json", versionWithRuntimes("java21", {runtimeEntry("jre", "windows-arm64-none", 1, "")}));
        m_service.serve(uid + "/java16.json", versionWithRuntimes("java16", {}));

        Java::VersionList other(std::make_shared<Meta::Version>(uid, "java21"));
        // Turns a matching warning into a test failure for the rest of this function.
        QTest::failOnWarning(QRegularExpression("No Java versions found"));
        QVERIFY(run(other.getLoadTask(false)));
        QCOMPARE(other.count(), 0);

        Java::VersionList none(std::make_shared<Meta::Version>(uid, "java16"));
        // The expected message is exempt from the rule above, and the test fails if it does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No Java versions found for your operating system: \"linux\""));
        QVERIFY(run(none.getLoadTask(true)));
        QCOMPARE(none.count(), 0);
    }
};

QTEST_GUILESS_MAIN(JavaVersionListTest)
#include "JavaVersionListTest.moc"
