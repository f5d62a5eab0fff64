/*
 * Writes small zips and folders into a temporary directory and checks what the texture pack reader
 * makes of them. A test wraps such a path in a TexturePack, lets process, processFolder or
 * loadIcon fill it, and then looks at the pack, at the warnings a LogCapture has gathered and at
 * the iconChanged signals. The static validate gets only the path, so it has to come to its answer
 * without that object. All tests share one directory and therefore use different file names.
 */
#include "resources/TexturePackUtils.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"
#include "resources/TexturePack.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ModJars::Entries)

namespace {

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before it is encoded.
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, because a buffer has no file suffix to take it from.
    image.save(&buffer, "PNG");
    return data;
}

}  // namespace

class TexturePackUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A member, so that the theme folder stays on disk until the last test has run.
    QTemporaryDir m_theme;

private Q_SLOTS:
    void initTestCase() { QVERIFY(ResourceTests::useIconTheme(m_theme.path(), {"resourcepacks"})); }

    void archives_data()
    {
        QTest::addColumn<ModJars::Entries>("entries");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("valid");
        QTest::newRow("pack.txt at the top") << ModJars::Entries{{"pack.txt", "Old times"}, {"terrain.png", "x"}} << true << true;
        QTest::newRow("upper-case name") << ModJars::Entries{{"PACK.TXT", "Old times"}} << false << false;
        QTest::newRow("in a sub-folder") << ModJars::Entries{{"sub/pack.txt", "Old times"}} << false << false;
        // Reading and validity part here: process returns a value because pack.txt was found, but
        // its empty text leaves the pack invalid.
        QTest::newRow("empty pack.txt") << ModJars::Entries{{"pack.txt", ""}} << true << false;
    }
    void archives()
    {
        QFETCH(ModJars::Entries, entries);
        QFETCH(bool, read);
        QFETCH(bool, valid);
        // The row's tag names the zip, "in a sub-folder" giving "in-a-sub-folder.zip", so no row
        // meets another's archive.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + QStringLiteral(".zip"));
        QVERIFY(ModJars::write(path, entries));
        LogCapture log;
        TexturePack pack{QFileInfo(path)};
        QCOMPARE(TexturePackUtils::process(pack).has_value(), read);
        QCOMPARE(pack.valid(), valid);
        // Counted before validate runs, since that call reads the same archive anew and could log
        // again.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Could not read pack.txt from texture pack at")), read ? 0 : 1);
        QCOMPARE(TexturePackUtils::validate(QFileInfo(path)), valid);
    }

    void folderWithoutPicture()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Classic"));
        // The dash takes three bytes in UTF-8, so a description decoded as Latin-1 would not
        // compare equal.
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/pack.txt"), QString::fromUtf8("Classic — 1.5").toUtf8()));
        TexturePack pack{QFileInfo(folder)};
        QVERIFY(TexturePackUtils::processFolder(pack));
        QCOMPARE(pack.description(), QString::fromUtf8("Classic — 1.5"));
        QVERIFY(TexturePackUtils::validate(QFileInfo(folder)));
        QCOMPARE(pack.fallbackIcon().name(), QStringLiteral("resourcepacks"));

        LogCapture log;
        QSignalSpy changed(&pack, &Resource::iconChanged);
        pack.loadIcon();
        // The signal comes for a failed load too, so it says that loading has ended, not that
        // there is a picture.
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(pack.icon(QSize(32, 32)).isNull());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("does not have a valid pack.png")), 1);

        // Nothing read from a folder without pack.txt.
        QVERIFY(!TexturePackUtils::validate(QFileInfo(m_dir.path())));
    }

    // One warning, the fallback icon, and no second attempt for that record.
    void pictureThatIsNoImage()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken-picture.zip"));
        QVERIFY(ModJars::write(path, {{"pack.txt", "x"}, {"pack.png", "not a picture"}}));
        TexturePack pack{QFileInfo(path)};
        LogCapture log;
        QSignalSpy changed(&pack, &Resource::iconChanged);
        pack.loadIcon();
        QTRY_COMPARE(changed.count(), 1);
        pack.loadIcon();
        // A second signal that should not come cannot be awaited, so the event loop gets 50 ms in
        // which it would show up.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 1);
        QVERIFY(pack.icon(QSize(32, 32)).isNull());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Texture pack at")), 1);
    }

    void tallPictureKeepsItsShape()
    {
        const QString path = m_dir.filePath(QStringLiteral("tall.zip"));
        QVERIFY(ModJars::write(path, {{"pack.txt", "x"}, {"pack.png", pngOf(QSize(128, 256))}}));
        TexturePack pack{QFileInfo(path)};
        QSignalSpy changed(&pack, &Resource::iconChanged);
        pack.loadIcon();
        QTRY_COMPARE(changed.count(), 1);
        // 128x256 is fitted into 64x64 by its height: 256 becomes 64, and 128 becomes 32.
        QCOMPARE(pack.icon(QSize(64, 64)).size(), QSize(32, 64));
    }

    void plainFileIsNoTexturePack()
    {
        const QString path = m_dir.filePath(QStringLiteral("readme.txt"));
        QVERIFY(TestSupport::writeFile(path, "pack.txt"));
        LogCapture log;
        QVERIFY(!TexturePackUtils::validate(QFileInfo(path)));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid type for resource pack parse task!")), 1);
    }
};

// Icons and pixmaps need a GUI application object, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TexturePackUtilsTest)
#include "TexturePackUtilsTest.moc"
