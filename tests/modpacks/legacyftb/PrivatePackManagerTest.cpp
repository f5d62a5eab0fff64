// The private pack codes file: how it is read and when it is written.

#include "modpacks/legacyftb/PrivatePackManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using LegacyFTB::PrivatePackManager;

// Runs the manager against a real private_packs.txt. The name is relative, so the temporary folder
// is made the working directory before the first test. A test writes the file or puts a folder in
// its place, lets a manager load, change or save it, then checks the bytes on disk and the
// manager's changed flag. The tests share nothing but that path, which cleanup clears after every
// test and data row.
class PrivatePackManagerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_before;

    static void writeFile(const QByteArray& content)
    {
        QFile file(QStringLiteral("private_packs.txt"));
        // QVERIFY returns from this helper alone: a failed open is recorded, but the calling test
        // runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray fileContent()
    {
        QFile file(QStringLiteral("private_packs.txt"));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The codes come back in no fixed order, so the expected lists must be written in sorted
    // order.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_before); }
    void cleanup()
    {
        QFile::remove(QStringLiteral("private_packs.txt"));
        // Some tests leave a folder at this path, which QFile::remove does not delete.
        QDir(QStringLiteral("private_packs.txt")).removeRecursively();
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("duplicates and blank lines") << QByteArray("a\n\na\nb") << QStringList{"a", "b"};
        QTest::newRow("carriage returns kept") << QByteArray("a\r\nb\r\n") << QStringList{"a\r", "b\r"};
        QTest::newRow("spaces kept") << QByteArray(" a \n") << QStringList{" a "};
    }

    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, codes);
        writeFile(content);
        PrivatePackManager manager;
        manager.load();
        QCOMPARE(sorted(manager.packCodeList()), codes);
        // Dropping duplicates and blank lines while reading does not count as a change.
        QVERIFY(!manager.isDirty());
    }

    void savesOnlyChanges()
    {
        writeFile("x\n\nx");
        {
            // The manager is destroyed at the end of this scope, which is when unsaved changes are
            // written: no line here calls save.
            PrivatePackManager manager;
            manager.load();
        }
        QCOMPARE(fileContent(), QByteArray("x\n\nx"));
        {
            PrivatePackManager manager;
            manager.load();
            manager.add(QStringLiteral("y"));
        }
        const QByteArray written = fileContent();
        // Either order is accepted, but the codes are joined by one newline with none at the end.
        QVERIFY2(written == "x\ny" || written == "y\nx", written.constData());
    }

    void addAndRemoveMarkChangedEvenWithoutEffect()
    {
        writeFile("a");
        PrivatePackManager manager;
        manager.load();
        manager.add(QStringLiteral("a"));
        QVERIFY(manager.isDirty());
        manager.save();
        QVERIFY(!manager.isDirty());
        manager.remove(QStringLiteral("absent"));
        QVERIFY(manager.isDirty());
        // Loading again discards the pending change.
        manager.load();
        QVERIFY(!manager.isDirty());
    }

    // A file that cannot be read (here a folder in its place) empties the codes but is not overwritten.
    void unreadableFileIsNotOverwritten()
    {
        {
            // ignoreMessage also fails the test if the warning does not come, so a missing file
            // must warn too.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read third party FTB pack codes from")));
            PrivatePackManager manager;
            manager.load();
            QVERIFY(manager.packCodeList().isEmpty());
        }
        QVERIFY(!QFile::exists(QStringLiteral("private_packs.txt")));

        // The inner folder would be lost if the path were replaced by a file.
        QVERIFY(QDir().mkpath(QStringLiteral("private_packs.txt/inside")));
        {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read third party FTB pack codes from")));
            PrivatePackManager manager;
            manager.load();
            QVERIFY(manager.packCodeList().isEmpty());
            QVERIFY(!manager.isDirty());
        }
        QVERIFY(QFileInfo(QStringLiteral("private_packs.txt/inside")).isDir());
    }

    void failedWriteIsTriedAgain()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("private_packs.txt/inside")));
        PrivatePackManager manager;
        manager.add(QStringLiteral("a"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to write third party FTB pack codes to")));
        // A folder cannot be opened for writing, so the change stays pending until the folder is
        // gone.
        manager.save();
        QVERIFY(manager.isDirty());
        QVERIFY(QDir(QStringLiteral("private_packs.txt")).removeRecursively());
        manager.save();
        QVERIFY(!manager.isDirty());
        QCOMPARE(fileContent(), QByteArray("a"));
    }
};

QTEST_GUILESS_MAIN(PrivatePackManagerTest)
#include "PrivatePackManagerTest.moc"
