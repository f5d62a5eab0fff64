/*
 * Tests the model that stands between a list of screenshot files and the view: it shows names
 * without their ending and icons that background jobs decode. Asking for an icon returns a
 * placeholder at once and may start a job; the finished thumbnail arrives through the event loop,
 * so the tests poll or wait. Whether it has come is told by comparing the icon's cacheKey() with
 * the placeholder's. jobsStarted() and thumbnailsHeld() show how much work and memory the model
 * spends, and logged decoding failures show which jobs really ran.
 */
#include "ui/instancepages/FilterModel.h"

#include "FileFixtures.h"
#include "Screenshot.h"

#include "../../tasks/LogCapture.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// The same number as QFileSystemModel::FilePathRole, so a plain QStandardItemModel can hand out
// paths as the file system model does.
constexpr int filePathRole = Qt::UserRole + 1;

// Format_RGB32 has no transparency, so transparent pixels in a thumbnail can only come from the
// border around the picture.
bool writePng(const QString& path, QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// Builds one PNG chunk: the length, the four letters of the type, the data and a checksum.
// QDataStream writes big-endian by default, which is the byte order PNG asks for.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // Counts the data alone, without type or checksum: the 13 bytes of an IHDR chunk give 13.
    stream << quint32(data.size());
    const QByteArray typed = type + data;
    out += typed;
    // The first stream still stands at byte 4, just behind the length, and would overwrite the
    // type if it were used again. Opening in Append mode starts at the end.
    QDataStream tail(&out, QIODevice::Append);
    // The checksum covers type and data but not the length. It has to be right, or a decoder would
    // reject the header before it looks at the size claimed there.
    tail << quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    return out;
}

// A PNG whose header claims the size; its pixels are missing.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    // Makes the 13 bytes of the header: width and height with four bytes each, then bit depth 8,
    // colour type 6 for RGB with alpha, and zeros for compression, filter and interlacing.
    stream << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\0')) + chunk("IEND", {});
}

// A source model as the folder model answers: names and absolute paths.
class Files {
public:
    explicit Files(const QStringList& paths)
    {
        for (const QString& path : paths) {
            auto* item = new QStandardItem(QFileInfo(path).fileName());
            item->setData(path, filePathRole);
            // The source takes ownership of the item. As the rows are in place before the model is
            // attached, the model sees a complete list and no insertions.
            source.appendRow(item);
        }
        model.setSourceModel(&source);
    }

    // Not a mere getter: as with a view's request, this call can start a job for the row.
    QIcon icon(int row) const { return model.data(model.index(row, 0), Qt::DecorationRole).value<QIcon>(); }
    QString name(int row) const { return model.data(model.index(row, 0), Qt::DisplayRole).toString(); }

    // Declared before the model so that it is destroyed after it; the model never points at a
    // source that is gone.
    QStandardItemModel source;
    FilterModel model;
};

// Rows first to last of the model, as the view reports them.
QModelIndexList rows(const Files& files, int first, int last)
{
    // Both ends are included, so rows 40 to 47 make a screen of eight.
    QModelIndexList indexes;
    for (int row = first; row <= last; ++row)
        indexes.append(files.model.index(row, 0));
    return indexes;
}

QStringList smallShots(const QTemporaryDir& dir, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Three digits with leading zeros keep the order by name equal to the order by number.
        paths.append(dir.filePath(QStringLiteral("shot%1.png").arg(i, 3, 10, QLatin1Char('0'))));
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 3 % 360, 200, 200));
        // One failed write gives an empty list, not a shorter one whose rows would no longer match
        // their numbers.
        if (!image.save(paths.last(), "PNG"))
            return {};
    }
    return paths;
}

QImage pictureOf(const QIcon& icon)
{
    // QIcon does not enlarge a pixmap, so a thumbnail smaller than 256 by 256 shows in the size of
    // the result. The fixed format lets pixels and their alpha be compared directly.
    return icon.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool rowsTransparent(const QImage& image, int from, int to)
{
    // Both `from` and `to` are checked, and a range whose end lies before its start counts as
    // transparent.
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// A PNG of noise cut short: it fails only after decoding most of its picture, and each failure is logged.
QByteArray damagedPng(int side)
{
    QImage noise(side, side, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        // In this format a pixel is one 32-bit value, so a line can be filled as an array of them.
        // Random values hardly compress, which keeps the file large and the decoding slow.
        for (int x = 0; x < noise.width(); ++x)
            line[x] = QRandomGenerator::global()->generate();
    }
    QByteArray png;
    {
        // The inner block ends the buffer's life before the array it writes to is cut.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
    }
    // Takes the last tenth. In a file of noise that is pixel data, while the header and the first
    // nine tenths stay readable.
    png.chop(png.size() / 10);
    return png;
}

}  // namespace

class FilterModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The folder is shared by the tests of this class, so each test needs file names of its own.
    // Tests with many files make a separate folder.
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Waits for the row's icon to be something else than the placeholder.
    static QIcon thumbnailOf(const Files& files, int row, qint64 placeholderKey)
    {
        QIcon icon;
        // Asks again and again while events are handled, because the finished thumbnail is
        // delivered by the event loop. After five seconds the last icon is returned even if it is
        // still the placeholder, so the caller has to check what it got.
        QTest::qWaitFor(
            [&] {
                icon = files.icon(row);
                return icon.cacheKey() != placeholderKey;
            },
            5000);
        return icon;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void thumbnailsAreCentredSquares_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("content");

        // The longer side becomes 256 and the picture is centred: 1080 * 256 / 1920 = 144 rows,
        // which leaves (256 - 144) / 2 = 56 empty rows above and below.
        QTest::newRow("landscape") << QSize(1920, 1080) << QRect(0, 56, 256, 144);
        QTest::newRow("portrait") << QSize(1080, 1920) << QRect(56, 0, 144, 256);
        // Small pictures are scaled up as well: 100 by 50 becomes 256 by 128, with 64 empty rows
        // above and below.
        QTest::newRow("small, enlarged") << QSize(100, 50) << QRect(0, 64, 256, 128);
        QTest::newRow("square") << QSize(800, 800) << QRect(0, 0, 256, 256);
    }
    void thumbnailsAreCentredSquares()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, content);

        const QString path = file(QStringLiteral("shot-%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(writePng(path, size));
        Files files({path});
        // The first request comes before any event is handled, so it must give the placeholder.
        // The same request starts the job.
        const qint64 placeholder = files.icon(0).cacheKey();
        QVERIFY(!files.icon(0).isNull());

        const QImage picture = pictureOf(thumbnailOf(files, 0, placeholder));
        QCOMPARE(picture.size(), QSize(256, 256));
        QCOMPARE(QColor(picture.pixel(content.center())), QColor(Qt::red));
        QCOMPARE(qAlpha(picture.pixel(content.topLeft())), 255);
        QCOMPARE(qAlpha(picture.pixel(content.bottomRight())), 255);
        // QRect's bottom() is the last row inside: for the landscape 56 + 144 - 1 = 199, so rows 0
        // to 55 and 200 to 255 have to be transparent. The square has no border and skips both
        // blocks.
        if (content.top() > 0) {
            QVERIFY(rowsTransparent(picture, 0, content.top() - 1));
            QVERIFY(rowsTransparent(picture, content.bottom() + 1, 255));
        }
        if (content.left() > 0) {
            QCOMPARE(qAlpha(picture.pixel(content.left() - 1, 128)), 0);
            QCOMPARE(qAlpha(picture.pixel(content.right() + 1, 128)), 0);
        }
    }

    void namesLoseOnlyALowerCasePngEnding()
    {
        // The other dots in this name belong to the time, so only the ending may go and not
        // everything after the first dot.
        QVERIFY(writePng(file("2024-05-01_12.00.00.png"), QSize(8, 8)));
        QVERIFY(writePng(file("Shot.PNG"), QSize(8, 8)));
        Files files({file("2024-05-01_12.00.00.png"), file("Shot.PNG")});
        QCOMPARE(files.name(0), QStringLiteral("2024-05-01_12.00.00"));
        QCOMPARE(files.name(1), QStringLiteral("Shot.PNG"));

        // The suffix test of the job is not case-sensitive: Shot.PNG gets its thumbnail too.
        const qint64 placeholder = files.icon(1).cacheKey();
        QCOMPARE(pictureOf(thumbnailOf(files, 1, placeholder)).size(), QSize(256, 256));
    }

    void editedNamesGetThePngEndingBack_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("plain") << "holiday"
                               << "holiday.png";
        // The ending is added without looking at the text. A user who types it gets it twice, and
        // the view then shows "x.png" as typed.
        QTest::newRow("with an ending") << "x.png"
                                        << "x.png.png";
    }
    void editedNamesGetThePngEndingBack()
    {
        QFETCH(QString, edited);
        QFETCH(QString, fileName);

        QTemporaryDir dir;
        QVERIFY(writePng(dir.filePath("old.png"), QSize(8, 8)));
        // The real file system model is used here because the edit has to rename a file on disk,
        // which the items of Files cannot do.
        QFileSystemModel source;
        // QFileSystemModel is read-only by default and would refuse the edit.
        source.setReadOnly(false);
        source.setNameFilters({QStringLiteral("*.png")});
        source.setNameFilterDisables(false);
        const QModelIndex root = source.setRootPath(dir.path());
        FilterModel model;
        model.setSourceModel(&source);
        // The folder is read in the background, so the row has to be awaited before an index is
        // taken from it.
        QTRY_COMPARE(source.rowCount(root), 1);

        const QModelIndex entry = model.mapFromSource(source.index(0, 0, root));
        QCOMPARE(model.data(entry, Qt::EditRole).toString(), QStringLiteral("old"));
        QVERIFY(model.setData(entry, edited, Qt::EditRole));
        QVERIFY(QFile::exists(dir.filePath(fileName)));
        QVERIFY(!QFile::exists(dir.filePath("old.png")));
        // Only an edit under EditRole may rename the file; other roles are refused.
        QVERIFY(!model.setData(entry, "other", Qt::DisplayRole));
    }

    // However often the view asks while the jobs run, each path is decoded once.
    void eachPathGetsOneJob()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 50; ++i) {
            paths.append(dir.filePath(QStringLiteral("shot%1.png").arg(i)));
            // Large pictures take a while to decode, so many jobs are still waiting or running
            // while the rounds below ask again.
            QVERIFY(writePng(paths.last(), QSize(1920, 1080)));
        }
        Files files(paths);
        QSignalSpy ready(&files.model, &QAbstractItemModel::dataChanged);
        // Makes 1000 requests for 50 paths. Handling events between the rounds mixes finished
        // thumbnails with waiting ones, so both cases are asked about.
        for (int round = 0; round < 20; ++round) {
            for (int row = 0; row < 50; ++row)
                files.icon(row);
            QCoreApplication::processEvents();
        }
        // Each finished thumbnail is announced by one dataChanged signal. Once the 50 have come,
        // the last round of requests must be served from what the model holds.
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 50, 10000);
        for (int row = 0; row < 50; ++row)
            files.icon(row);
        QCOMPARE(files.model.jobsStarted(), 50);
    }

    // Once the view reports what it shows, only its rows and those a screen before and after get thumbnails.
    void onlyRowsNearTheViewGetThumbnails()
    {
        QTemporaryDir dir;
        Files files(smallShots(dir, 100));
        // A screen is as long as the range reported, here eight rows. Rows 32 to 39 come before it
        // and 48 to 55 after it, which makes 24 jobs.
        files.model.setRowsInView(rows(files, 40, 47));
        QCOMPARE(files.model.jobsStarted(), 24);
        const qint64 placeholder = files.icon(0).cacheKey();
        for (int row = 32; row <= 55; ++row)
            QVERIFY(thumbnailOf(files, row, placeholder).cacheKey() != placeholder);
        // The layout asks every row for its icon; a far row queues nothing.
        for (int row = 0; row < 100; ++row)
            files.icon(row);
        QCOMPARE(files.icon(99).cacheKey(), placeholder);
        QCOMPARE(files.model.jobsStarted(), 24);
    }

    // Thumbnails of rows the view left far behind are let go, and made again when they come back.
    void rowsScrolledBackIntoViewGetTheirThumbnailsAgain()
    {
        QTemporaryDir dir;
        Files files(smallShots(dir, 100));
        // Nothing comes before row 0, so only rows 0 to 15 count as near: 16 thumbnails. Row 99 is
        // far away, which makes its icon a sure placeholder.
        files.model.setRowsInView(rows(files, 0, 7));
        const qint64 placeholder = files.icon(99).cacheKey();
        QVERIFY(thumbnailOf(files, 0, placeholder).cacheKey() != placeholder);
        QTRY_COMPARE(files.model.thumbnailsHeld(), 16);

        files.model.setRowsInView(rows(files, 80, 87));
        // The view now covers rows 72 to 95 with its neighbours, 24 in all. Row 0 must fall back
        // to the placeholder at once, without waiting for the new thumbnails.
        QCOMPARE(files.icon(0).cacheKey(), placeholder);
        QVERIFY(thumbnailOf(files, 80, placeholder).cacheKey() != placeholder);
        QTRY_COMPARE(files.model.thumbnailsHeld(), 24);

        files.model.setRowsInView(rows(files, 0, 7));
        QVERIFY(thumbnailOf(files, 0, placeholder).cacheKey() != placeholder);
        QTRY_COMPARE(files.model.thumbnailsHeld(), 16);
    }

    // Jobs of rows that left the view before their job began are never run.
    void jobsOfRowsThatLeftAreDropped()
    {
        QTemporaryDir dir;
        const QByteArray damaged = damagedPng(1200);
        const QString original = dir.filePath(QStringLiteral("damaged.png"));
        QVERIFY(TestSupport::writeFile(original, damaged));
        QStringList paths;
        for (int i = 0; i < 200; ++i) {
            paths.append(dir.filePath(QStringLiteral("damaged%1.png").arg(i, 3, 10, QLatin1Char('0'))));
            // Links give 200 different paths without writing a file of several megabytes 200
            // times.
            QVERIFY(QFile::link(original, paths.last()));
        }
        // Counts the jobs that really ran, since each one logs its failure with the path.
        // jobsStarted() cannot tell this, as it also counts jobs dropped before they began.
        const auto failuresAmong = [&paths](const LogCapture& log, int first, int last) {
            int failures = 0;
            for (int row = first; row <= last; ++row)
                failures += log.count(QtDebugMsg, "Error loading screenshot (perhaps too large?):" + paths.at(row));
            return failures;
        };
        LogCapture log;
        Files files(paths);
        // Queues rows 0 to 59: the 30 reported and the 30 after them. The next call comes before
        // most of these can have run and queues rows 140 to 199, which makes 120 in all.
        files.model.setRowsInView(rows(files, 0, 29));
        files.model.setRowsInView(rows(files, 170, 199));
        QCOMPARE(files.model.jobsStarted(), 120);
        QTRY_COMPARE_WITH_TIMEOUT(failuresAmong(log, 140, 199), 60, 20000);
        // Some of the first 60 may have begun already and are allowed to finish, so the test asks
        // only that not all of them ran.
        QVERIFY2(failuresAmong(log, 0, 59) < 60, qPrintable(QString::number(failuresAmong(log, 0, 59))));
    }

    void aFailedFileIsTriedAgainOnlyWhenItChanges()
    {
        const QString path = file("broken.png");
        QVERIFY(TestSupport::writeFile(path, "not an image"));
        Files files({path});
        const qint64 placeholder = files.icon(0).cacheKey();
        // The pauses give the first job time to fail and its result time to arrive. The requests
        // after that must not start another one for the unchanged file.
        for (int round = 0; round < 10; ++round) {
            QCOMPARE(files.icon(0).cacheKey(), placeholder);
            QTest::qWait(20);
        }
        QCOMPARE(files.model.jobsStarted(), 1);

        QVERIFY(writePng(path, QSize(64, 64), Qt::blue));
        // The new content is noticed when the icon is next asked for, and that starts the second
        // job.
        const QImage picture = pictureOf(thumbnailOf(files, 0, placeholder));
        QCOMPARE(QColor(picture.pixel(128, 128)), QColor(Qt::blue));
        QCOMPARE(files.model.jobsStarted(), 2);
    }

    // Qt's allocation limit turns a file that claims a huge picture into a failure, not an allocation.
    void aHugeClaimedSizeKeepsThePlaceholder()
    {
        const QString path = file("huge.png");
        // At four bytes a pixel this claims 30000 * 30000 * 4 bytes, about 3.6 GB, from a file of
        // well under 200 bytes.
        QVERIFY(TestSupport::writeFile(path, pngClaiming(30000, 30000)));
        LogCapture log;
        Files files({path});
        const qint64 placeholder = files.icon(0).cacheKey();
        // Waiting for the message makes sure that the job is over. Before that, the placeholder
        // would prove nothing.
        QTRY_COMPARE(log.count(QtDebugMsg, "Error loading screenshot (perhaps too large?):" + path), 1);
        QCOMPARE(files.icon(0).cacheKey(), placeholder);
        QCOMPARE(files.model.jobsStarted(), 1);
    }

    void anOverwrittenFileKeepsItsOldThumbnailUntilTheNewIsReady()
    {
        const QString path = file("changing.png");
        QVERIFY(writePng(path, QSize(1920, 1080), Qt::red));
        Files files({path});
        const qint64 placeholder = files.icon(0).cacheKey();
        const QIcon first = thumbnailOf(files, 0, placeholder);
        QCOMPARE(QColor(pictureOf(first).pixel(128, 128)), QColor(Qt::red));

        // A large picture again, so that the new decoding takes long enough for the loop below to
        // ask for the icon in between.
        QVERIFY(writePng(path, QSize(1920, 1080), Qt::green));
        bool sawOnlyThumbnails = true;
        QColor colour;
        QTest::qWaitFor(
            [&] {
                const QIcon icon = files.icon(0);
                // Stays false once a placeholder has been seen, even if thumbnails follow.
                sawOnlyThumbnails = sawOnlyThumbnails && icon.cacheKey() != placeholder;
                colour = pictureOf(icon).pixel(128, 128);
                return colour == QColor(Qt::green);
            },
            5000);
        QCOMPARE(colour, QColor(Qt::green));
        QVERIFY(sawOnlyThumbnails);
    }

    void destroyingTheModelDropsTheWaitingJobs()
    {
        QTemporaryDir dir;
        // Large enough that 100 of them cannot be decoded in the moment before the model is
        // destroyed.
        const QByteArray damaged = damagedPng(2000);
        QStringList paths;
        for (int i = 0; i < 100; ++i) {
            paths.append(dir.filePath(QStringLiteral("damaged%1.png").arg(i)));
            QVERIFY(TestSupport::writeFile(paths.last(), damaged));
        }
        LogCapture log;
        {
            // No events are handled in this block, so the model is destroyed with its results
            // undelivered and most of its jobs still waiting.
            Files files(paths);
            for (int row = 0; row < 100; ++row)
                files.icon(row);
            QCOMPARE(files.model.jobsStarted(), 100);
        }
        // Counted right after the destructor. If the number grows during the pause below, a job
        // went on running without its model.
        const int done = log.count(QtDebugMsg, "Error loading screenshot");
        QTest::qWait(300);
        QCOMPARE(log.count(QtDebugMsg, "Error loading screenshot"), done);
        // Fewer than 100 failures show that waiting jobs were dropped; a destructor that let them
        // all finish would give exactly 100.
        QVERIFY2(done < 100, qPrintable(QString::number(done)));
    }
};

// Provides the GUI application object that QPixmap and QIcon need, along with the event loop that
// delivers the thumbnails.
QTEST_MAIN(FilterModelTest)
#include "FilterModelTest.moc"
