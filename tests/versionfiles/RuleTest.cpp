/*
 * Checks how a Rule is read from JSON, written back and applied to a platform. Both tests are
 * driven by tables: a row's JSON text becomes an object through object(), then a Rule through
 * Rule::fromJson. The first test inspects the parsed parts and the output of toJson, the second
 * passes a platform to apply and compares the verdict. Undecided stands both for a rule without a
 * usable action and for a rule whose os condition does not match.
 */
#include "versionfiles/Rule.h"

#include "ComponentsTestSupport.h"

#include <QTest>

using namespace ComponentsTestSupport;

class RuleTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndWritesJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("osName");  // "-" for no condition
        QTest::addColumn<QString>("osVersion");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("allow") << QByteArray("{'action':'allow'}") << int(Rule::Allow) << "-"
                               << "" << QByteArray("{'action':'allow'}");
        QTest::newRow("disallow with os") << QByteArray("{'action':'disallow','os':{'name':'osx'}}") << int(Rule::Disallow) << "osx"
                                          << "" << QByteArray("{'action':'disallow','os':{'name':'osx'}}");
        // The pattern is escaped twice in the JSON columns, once for C++ and once for JSON. Four
        // backslashes in the source become two in the JSON text and one in the value, which is why
        // the osVersion column needs just two.
        QTest::newRow("os version kept") << QByteArray("{'action':'allow','os':{'name':'osx','version':'^10\\\\.5\\\\.\\\\d$'}}")
                                         << int(Rule::Allow) << "osx"
                                         << "^10\\.5\\.\\d$"
                                         << QByteArray("{'action':'allow','os':{'name':'osx','version':'^10\\\\.5\\\\.\\\\d$'}}");
        QTest::newRow("no action") << QByteArray("{'os':{'name':'linux'}}") << int(Rule::Undecided) << "linux"
                                   << "" << QByteArray("{'os':{'name':'linux'}}");
        // Action names are case-sensitive. An unknown one reads as Undecided and is not kept, so
        // the rule is written back as an empty object.
        QTest::newRow("unknown action") << QByteArray("{'action':'ALLOW'}") << int(Rule::Undecided) << "-"
                                        << "" << QByteArray("{}");
        QTest::newRow("action of the wrong kind") << QByteArray("{'action':1}") << int(Rule::Undecided) << "-"
                                                  << "" << QByteArray("{}");
        // Without a name the whole os condition is dropped, its version included, so this rule
        // then allows everywhere.
        QTest::newRow("os without a name") << QByteArray("{'action':'allow','os':{'version':'1'}}") << int(Rule::Allow) << "-"
                                           << "" << QByteArray("{'action':'allow'}");
        QTest::newRow("os of the wrong kind") << QByteArray("{'action':'allow','os':'linux'}") << int(Rule::Allow) << "-"
                                              << "" << QByteArray("{'action':'allow'}");
        // A bad version costs just the version: the os name stays as a condition, and no version
        // key is written.
        QTest::newRow("version of the wrong kind")
            << QByteArray("{'action':'allow','os':{'name':'linux','version':3}}") << int(Rule::Allow) << "linux"
            << "" << QByteArray("{'action':'allow','os':{'name':'linux'}}");
        QTest::newRow("unknown keys ignored") << QByteArray("{'action':'allow','features':{'is_demo_user':true}}") << int(Rule::Allow)
                                              << "-"
                                              << "" << QByteArray("{'action':'allow'}");
    }

    void readsAndWritesJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, osName);
        const Rule rule = Rule::fromJson(object(json));
        QTEST(int(rule.action()), "action");
        // A missing condition and an empty name are different states, hence the "-" marker instead
        // of an empty string. The version is compared inside the branch below, so the osVersion of
        // "-" rows is not looked at.
        QCOMPARE(rule.os().has_value(), osName != "-");
        if (rule.os()) {
            QCOMPARE(rule.os()->name, osName);
            QTEST(rule.os()->version, "osVersion");
        }
        QFETCH(QByteArray, written);
        // Both sides are compared as objects, not as text, so spacing and the order of keys do not
        // matter.
        QCOMPARE(rule.toJson(), object(written));
    }

    void appliesPerPlatform_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("result");

        const QByteArray everywhere = "{'action':'allow'}";
        const QByteArray windows = "{'action':'allow','os':{'name':'windows'}}";
        const QByteArray windowsKey = "{'action':'allow','os':{'name':'windows-x86_64'}}";
        const QByteArray windowsArm = "{'action':'disallow','os':{'name':'windows-arm64'}}";
        // Unlike a missing name, an empty one is kept as a condition, and it matches no platform.
        // The rule must not turn into one that allows everywhere.
        const QByteArray emptyName = "{'action':'allow','os':{'name':''}}";
        const QByteArray mac = "{'action':'disallow','os':{'name':'osx','version':'^10\\\\.5\\\\.\\\\d$'}}";

        QTest::newRow("everywhere on linux") << everywhere << "linux-x86_64" << int(Rule::Allow);
        QTest::newRow("everywhere on arm mac") << everywhere << "osx-arm64" << int(Rule::Allow);
        QTest::newRow("system on windows x86_64") << windows << "windows-x86_64" << int(Rule::Allow);
        QTest::newRow("system on windows x86") << windows << "windows-x86" << int(Rule::Allow);
        // A bare system name covers x86_64 and x86 but not arm64. An arm64 platform has to be
        // named by its full key, as windowsArm does.
        QTest::newRow("system on windows arm64") << windows << "windows-arm64" << int(Rule::Undecided);
        QTest::newRow("system on linux") << windows << "linux-x86_64" << int(Rule::Undecided);
        QTest::newRow("key on windows x86_64") << windowsKey << "windows-x86_64" << int(Rule::Allow);
        QTest::newRow("key on windows x86") << windowsKey << "windows-x86" << int(Rule::Undecided);
        QTest::newRow("arm key on windows arm64") << windowsArm << "windows-arm64" << int(Rule::Disallow);
        QTest::newRow("arm key on windows x86_64") << windowsArm << "windows-x86_64" << int(Rule::Undecided);
        QTest::newRow("empty os name matches nothing") << emptyName << "linux-x86_64" << int(Rule::Undecided);
        // The rule carries a pattern for 10.5 releases, yet it disallows on the system name alone.
        QTest::newRow("os version is not consulted") << mac << "osx-x86_64" << int(Rule::Disallow);
        QTest::newRow("mac system on arm mac") << mac << "osx-arm64" << int(Rule::Undecided);
    }

    void appliesPerPlatform()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, platform);
        // The support function is qualified because the local variable called platform hides it
        // here.
        QTEST(int(Rule::fromJson(object(json)).apply(ComponentsTestSupport::platform(platform))), "result");
    }
};

QTEST_GUILESS_MAIN(RuleTest)
#include "RuleTest.moc"
