#include "launch/LogModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator interface; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Makes indexes of any row, as a view holding a stale index would have.
class ProbedLogModel : public LogModel {
public:
    QModelIndex indexAt(int row) const { return createIndex(row, 0); }
};

QStringList rows(const LogModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row)
        lines.append(model.data(model.index(row), Qt::DisplayRole).toString());
    return lines;
}

int levelAt(const LogModel& model, int row)
{
    return model.data(model.index(row), LogModel::LevelRole).toInt();
}

// The memory the process holds, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The heap memory allocated and not yet freed, in bytes. Unlike the resident size it leaves out what the
// allocator keeps after a free: AddressSanitizer holds freed memory back for a while to catch late uses.
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

void appendAll(LogModel& model, const QStringList& lines)
{
    for (const QString& line : lines)
        model.append(MessageLevel::Info, line);
}

}  // namespace

class LogModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullModelKeepsNewestOrStops_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QStringList>("appended");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("overflow");

        const QStringList abcd{"a", "b", "c", "d"};
        QTest::newRow("rotating") << 3 << false << abcd << QStringList{"b", "c", "d"} << false;
        QTest::newRow("stopping") << 3 << true << abcd << QStringList{"a", "b", "OVERFLOW"} << true;
        QTest::newRow("stopping at capacity 1") << 1 << true << QStringList{"a"} << QStringList{"OVERFLOW"} << true;
        QTest::newRow("not yet full") << 3 << true << QStringList{"a"} << QStringList{"a"} << false;
    }
    void fullModelKeepsNewestOrStops()
    {
        QFETCH(int, capacity);
        QFETCH(bool, stop);
        QFETCH(QStringList, appended);
        QFETCH(QStringList, expected);
        QFETCH(bool, overflow);

        LogModel model;
        QAbstractItemModelTester tester(&model);
        model.setMaxLines(capacity);
        model.setStopOnOverflow(stop);
        appendAll(model, appended);
        QCOMPARE(rows(model), expected);
        QCOMPARE(model.isOverFlow(), overflow);
        if (overflow)
            QCOMPARE(levelAt(model, model.rowCount() - 1), int(MessageLevel::Fatal));
    }

    void rotationReportsRemovalBeforeInsertion()
    {
        LogModel model;
        model.setMaxLines(3);
        appendAll(model, {"a", "b", "c"});
        QStringList events;
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&events](const QModelIndex&, int first, int last) { events << QStringLiteral("removed %1-%2").arg(first).arg(last); });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&events](const QModelIndex&, int first, int last) { events << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
        model.append(MessageLevel::Info, QStringLiteral("d"));
        QCOMPARE(events, (QStringList{"removed 0-0", "inserted 2-2"}));
    }

    void previousLevelAfterWrapping()
    {
        LogModel model;
        model.setMaxLines(2);
        model.append(MessageLevel::Info, QStringLiteral("a"));
        model.append(MessageLevel::Warning, QStringLiteral("b"));
        model.append(MessageLevel::Error, QStringLiteral("c"));
        QCOMPARE(MessageLevel::Enum(model.previousLevel()), MessageLevel::Error);
        model.clear();
        QCOMPARE(MessageLevel::Enum(model.previousLevel()), MessageLevel::Unknown);
    }

    void resizingKeepsNewestLinesInOrder_data()
    {
        QTest::addColumn<int>("rotations");  // lines appended beyond capacity 5 first, so the buffer wraps
        QTest::addColumn<int>("newCapacity");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("shrink") << 0 << 2 << QStringList{"3", "4"};
        QTest::newRow("shrink wrapped") << 3 << 2 << QStringList{"6", "7"};
        QTest::newRow("grow") << 0 << 8 << QStringList{"0", "1", "2", "3", "4"};
        QTest::newRow("grow wrapped") << 3 << 8 << QStringList{"3", "4", "5", "6", "7"};
    }
    void resizingKeepsNewestLinesInOrder()
    {
        QFETCH(int, rotations);
        QFETCH(int, newCapacity);
        QFETCH(QStringList, expected);

        LogModel model;
        QAbstractItemModelTester tester(&model);
        model.setMaxLines(5);
        for (int i = 0; i < 5 + rotations; ++i)
            model.append(MessageLevel::Info, QString::number(i));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setMaxLines(newCapacity);
        QCOMPARE(rows(model), expected);
        QCOMPARE(removed.size(), newCapacity < 5 ? 1 : 0);
        if (!removed.isEmpty())
            QCOMPARE(removed.first().at(2).toInt(), 5 - newCapacity - 1);

        // The model goes on rotating correctly at its new size, growing into it first.
        model.append(MessageLevel::Info, QStringLiteral("next"));
        QCOMPARE(rows(model).last(), QStringLiteral("next"));
        QCOMPARE(model.rowCount(), std::min(newCapacity, int(expected.size()) + 1));
        QStringList all = expected + QStringList{"next"};
        for (int i = 0; i < 2 * newCapacity; ++i) {
            all.append(QStringLiteral("more %1").arg(i));
            model.append(MessageLevel::Info, all.last());
        }
        QCOMPARE(rows(model), all.mid(all.size() - newCapacity));
    }

    // The buffer grows with its lines: a large capacity costs nothing until lines fill it.
    void largeCapacityCostsNothingUntilFilled()
    {
        const qint64 before = residentBytes();
        std::vector<std::unique_ptr<LogModel>> models;
        for (int i = 0; i < 8; ++i) {
            models.push_back(std::make_unique<LogModel>());
            models.back()->setMaxLines(LogModel::maxCapacity);
            appendAll(*models.back(), {"a", "b"});
        }
        // Allocated at once, each would take tens of megabytes.
        QVERIFY2(residentBytes() - before < 16 * 1024 * 1024, qPrintable(QString::number(residentBytes() - before)));
        QCOMPARE(rows(*models.back()), (QStringList{"a", "b"}));
    }

    // A capacity of 0 (or less) from the settings must not divide by zero.
    void capacityBelowOneKeepsOneLine()
    {
        LogModel model;
        model.setMaxLines(0);
        QCOMPARE(model.getMaxLines(), 1);
        appendAll(model, {"a", "b"});
        QCOMPARE(rows(model), QStringList{"b"});
        model.setMaxLines(-5);
        QCOMPARE(model.getMaxLines(), 1);
    }

    // A flood of long lines, as one endless line of the game arrives in pieces: what the model holds
    // follows its capacity in characters as well as in lines (256 a line), whatever the game prints.
    void floodIsBoundedInCharacters_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("rotating") << false;
        QTest::newRow("stopping") << true;
    }
    void floodIsBoundedInCharacters()
    {
        QFETCH(bool, stop);
        LogModel model;
        model.setMaxLines(100000);
        model.setStopOnOverflow(stop);
        const qint64 heapBefore = heapInUse();
        // 200 MB of text in pieces of 64 Ki characters, each in memory of its own.
        const int pieces = 1600;
        for (int i = 0; i < pieces; ++i)
            model.append(MessageLevel::StdOut, QString(64 * 1024, QChar(u'a' + i % 26)));
        const QStringList held = rows(model);
        qsizetype characters = 0;
        for (const QString& line : held)
            characters += line.size();
        QVERIFY2(characters <= qsizetype(100000) * 256 + 1024, qPrintable(QString::number(characters)));
        QVERIFY2(heapInUse() - heapBefore < 128 * 1024 * 1024, qPrintable(QString::number(heapInUse() - heapBefore)));
        QCOMPARE(model.isOverFlow(), stop);
        if (stop)
            QCOMPARE(held.last(), QStringLiteral("OVERFLOW"));
        else
            QCOMPARE(held.last(), QString(64 * 1024, QChar(u'a' + (pieces - 1) % 26)));
    }

    void overlongLineIsKeptCut()
    {
        LogModel model;
        model.append(MessageLevel::StdOut, QString(1000000, u'x'));
        const QString line = rows(model).value(0);
        QVERIFY(line.startsWith(QString(256 * 1024, u'x') + QStringLiteral("...")));
        QCOMPARE(line.mid(256 * 1024), QStringLiteral("... (cut at 262144 of 1000000 characters)"));
    }

    void dataRolesAndPlainText()
    {
        ProbedLogModel model;
        QCOMPARE(model.toPlainText(), QString());
        model.append(MessageLevel::Warning, QStringLiteral("a"));
        model.append(MessageLevel::Info, QStringLiteral("b"));
        QCOMPARE(model.toPlainText(), QStringLiteral("a\nb\n"));
        QCOMPARE(model.data(model.index(0), Qt::EditRole).toString(), QStringLiteral("a"));
        QCOMPARE(model.data(model.index(0), 256).toInt(), int(MessageLevel::Warning));
        QVERIFY(!model.data(model.index(0), Qt::ToolTipRole).isValid());
        QVERIFY(!model.data(model.indexAt(2), Qt::DisplayRole).isValid());
    }

    // The views freeze the console and keep their display choices in the model.
    void suspendedModelDropsLines()
    {
        LogModel model;
        QVERIFY(model.wrapLines());
        QVERIFY(model.colorLines());
        model.setLineWrap(false);
        model.setColorLines(false);
        QVERIFY(!model.wrapLines());
        QVERIFY(!model.colorLines());
        QVERIFY(!model.suspended());
        model.suspend(true);
        QVERIFY(model.suspended());
        model.append(MessageLevel::Info, QStringLiteral("dropped"));
        model.suspend(false);
        model.append(MessageLevel::Info, QStringLiteral("kept"));
        QCOMPARE(rows(model), QStringList{"kept"});
    }
};

QTEST_GUILESS_MAIN(LogModelTest)
#include "LogModelTest.moc"
