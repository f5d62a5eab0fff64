#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool leave(const QString& path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write("left") == 4;
}

}  // namespace

// A test program starts in its own working folder, emptied at every start: nothing a run leaves there
// (in the folder, its home or its temporary folder) is found by the next.
class FreshFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsInAnEmptiedFolder()
    {
        const QString work = QDir::currentPath();
        QCOMPARE(qEnvironmentVariable("HOME"), work + QStringLiteral("/home"));
        QCOMPARE(qEnvironmentVariable("TMPDIR"), work + QStringLiteral("/tmp"));
        QCOMPARE(entriesOf(work), (QStringList{"home", "tmp"}));
        QCOMPARE(entriesOf(work + QStringLiteral("/home")), QStringList());
        QCOMPARE(entriesOf(work + QStringLiteral("/tmp")), QStringList());

        QVERIFY(leave(work + QStringLiteral("/data/instances/left/instance.cfg")));
        QVERIFY(leave(work + QStringLiteral("/home/.local/share/left")));
        QVERIFY(leave(work + QStringLiteral("/tmp/left")));
        // A folder a run made read-only goes as well.
        QVERIFY(leave(work + QStringLiteral("/locked/left")));
        QVERIFY(QFile::setPermissions(work + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
};

QTEST_GUILESS_MAIN(FreshFolderTest)
#include "FreshFolderTest.moc"
