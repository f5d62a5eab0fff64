/*
 * Checks how shader packs are recognised, both as archives and as folders, by a folder named
 * "shaders". The archive rows go through process(), which records the outcome in a ShaderPack, and
 * through validate(), which takes just the path; the two must agree.
 */
#include "resources/ShaderPackUtils.h"

#include "../tasks/LogCapture.h"
#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "resources/ShaderPack.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using ArchiveFixtures::makeFile;
using Entries = QList<ArchiveFixtures::Entry>;

Q_DECLARE_METATYPE(Entries)

class ShaderPackUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void archives_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("valid");
        QTest::newRow("any letter case") << Entries{makeFile("Shaders/composite.fsh", "x")} << true;
        QTest::newRow("below other folders") << Entries{makeFile("p/sub/shaders/x.fsh", "x")} << true;
        // The folder's own entry is enough, with no file below it.
        QTest::newRow("lone folder entry") << Entries{ArchiveFixtures::makeFolder("shaders/")} << true;
        // The whole folder name has to match, so "myshaders" does not count although it ends in
        // "shaders".
        QTest::newRow("part of a name") << Entries{makeFile("myshaders/x.fsh", "x")} << false;
        QTest::newRow("nothing") << Entries{makeFile("readme.txt", "x")} << false;
    }
    void archives()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, valid);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + QStringLiteral(".zip"));
        ArchiveFixtures::write(path, entries);
        ShaderPack pack{QFileInfo(path)};
        // A new pack is not valid until process() has looked at it, so the format checked below is
        // known to come from that call.
        QVERIFY(!pack.valid());
        QCOMPARE(ShaderPackUtils::process(pack).has_value(), valid);
        QCOMPARE(pack.packFormat(), valid ? ShaderPackFormat::VALID : ShaderPackFormat::INVALID);
        QCOMPARE(ShaderPackUtils::validate(QFileInfo(path)), valid);
    }

    void folders()
    {
        const QString good = m_dir.filePath(QStringLiteral("Good"));
        QVERIFY(QDir().mkpath(good + QStringLiteral("/shaders")));
        QVERIFY(ShaderPackUtils::validate(QFileInfo(good)));
        const QString odd = m_dir.filePath(QStringLiteral("Odd"));
        // This makes a file called "shaders", which must not pass for the folder.
        QVERIFY(TestSupport::writeFile(odd + QStringLiteral("/shaders")));
        QVERIFY(!ShaderPackUtils::validate(QFileInfo(odd)));
    }

    void missingPath()
    {
        // Has to exist before the call, so that the warning is caught and can be counted.
        LogCapture log;
        QVERIFY(!ShaderPackUtils::validate(QFileInfo(m_dir.filePath(QStringLiteral("missing")))));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid type for shader pack parse task!")), 1);
    }
};

QTEST_GUILESS_MAIN(ShaderPackUtilsTest)
#include "ShaderPackUtilsTest.moc"
