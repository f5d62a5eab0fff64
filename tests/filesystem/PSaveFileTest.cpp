/*
 * Checks that a file being saved stands in the application's SavePathTable, under the prefix of
 * its temporary name, for as long as its PSaveFile lives. RecordingApplication is both the Qt
 * application and that table, and also notes each registration until takeAdded collects it. The
 * file has its own main because this application object must exist before a test asks for it.
 */
#include "filesystem/PSaveFile.h"

#include "filesystem/FileIO.h"
#include "filesystem/SavePathTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// An application object with the launcher's table of files being written, noting every text registered with it.
class RecordingApplication : public QCoreApplication, public SavePathTable {
public:
    using QCoreApplication::QCoreApplication;

    void addQSavePath(const QString& path) override
    {
        // The real table is still filled, so checkQSavePath answers as it does without the
        // recording.
        SavePathTable::addQSavePath(path);
        m_added.append(path);
    }

    // Empties the list as it returns it, so each call gives only the paths registered since the
    // previous one.
    QStringList takeAdded() { return std::exchange(m_added, {}); }

private:
    QStringList m_added;
};

class PSaveFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The cast is unchecked and holds because main creates a RecordingApplication.
    static RecordingApplication* app() { return static_cast<RecordingApplication*>(QCoreApplication::instance()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Relative targets resolve against the current folder, so this places them in the
        // temporary one.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(app());
    }

    void registersTemporaryPrefixWhileAlive()
    {
        const QString target = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("mods/a.jar"));
        {
            // A relative target registers its absolute path.
            PSaveFile file(QStringLiteral("mods/a.jar"));
            // The registered text ends in a dot: it is a prefix of a.jar.Xk3rT9 but not of a.jar
            // itself.
            QCOMPARE(app()->takeAdded(), QStringList{target + QLatin1Char('.')});
            QVERIFY(app()->checkQSavePath(target + QStringLiteral(".Xk3rT9")));
            QVERIFY(!app()->checkQSavePath(target));
        }
        QVERIFY(!app()->checkQSavePath(target + QStringLiteral(".Xk3rT9")));
    }

    void sameTargetStaysRegisteredUntilLastFileGoes()
    {
        const QString target = m_dir.filePath(QStringLiteral("shared.json"));
        auto first = std::make_unique<PSaveFile>(target);
        auto second = std::make_unique<PSaveFile>(target);
        first.reset();
        // Both files registered the same prefix, so the table must count them; removing it with
        // the first would expose the second.
        QVERIFY(app()->checkQSavePath(target + QStringLiteral(".tmp")));
        second.reset();
        QVERIFY(!app()->checkQSavePath(target + QStringLiteral(".tmp")));
        // Discards this test's notes so that they don't turn up in a later comparison.
        app()->takeAdded();
    }

    void fileOperationsRegisterOnlyDuringTheCall_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("appending");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("registers");
        QTest::newRow("write") << QStringLiteral("mods/b.jar") << false << true << true;
        QTest::newRow("appendSafe") << QStringLiteral("logs/c.log") << true << true << true;
        // The target is a folder, which is found out only after registering.
        QTest::newRow("failed write") << QStringLiteral("a-folder") << false << false << true;
        // The parent is a file, so the call fails before a PSaveFile registers anything.
        QTest::newRow("folder cannot be made") << QStringLiteral("a-file/d.txt") << false << false << false;
    }
    void fileOperationsRegisterOnlyDuringTheCall()
    {
        QFETCH(QString, name);
        QFETCH(bool, appending);
        QFETCH(bool, succeeds);
        QFETCH(bool, registers);
        QDir(m_dir.path()).mkpath(QStringLiteral("a-folder/inside"));
        QVERIFY(FS::write(m_dir.filePath(QStringLiteral("a-file")), "x"));
        // Drops the registration made by the write just above.
        app()->takeAdded();

        const QString target = m_dir.filePath(name);
        auto result = appending ? FS::appendSafe(target, "data") : FS::write(target, "data");
        QCOMPARE(bool(result), succeeds);
        QCOMPARE(app()->takeAdded(), registers ? QStringList{target + QLatin1Char('.')} : QStringList());
        QVERIFY(!app()->checkQSavePath(target + QStringLiteral(".Ab12Cd")));
    }
};

int main(int argc, char** argv)
{
    RecordingApplication app(argc, argv);
    PSaveFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PSaveFileTest.moc"
