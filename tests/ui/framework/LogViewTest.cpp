/*
 * Feeds a LogView from two models, the small LineModel with formats of its own and the real
 * LogModel with a row limit, and compares the text, formats, selection and scroll position that
 * result. Rows present at setModel are in the document at once, while rows appended later are
 * gathered until the event loop runs, so the checks come after processEvents or inside a QTRY
 * macro. Every line ends in a newline, which leaves one empty block after the last line.
 */
#include "ui/framework/LogView.h"

#include "launch/LogModel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Lines with an optional font and colours, added in batches as a log would add them.
class LineModel : public QAbstractListModel {
public:
    // An invalid QVariant leaves its role unset, and the view then gives the line no brush of its
    // own; the checks tell this apart from a brush in some default colour.
    struct Line {
        QString text;
        QVariant font;
        QVariant foreground;
        QVariant background;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The index has to be valid: an invalid one has row -1, which at() does not accept.
        const Line& line = m_lines.at(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return line.text;
            case Qt::FontRole:
                return line.font;
            case Qt::ForegroundRole:
                return line.foreground;
            case Qt::BackgroundRole:
                return line.background;
            default:
                return {};
        }
    }

    void append(const QList<Line>& lines)
    {
        // The last row is inclusive: with 3 rows present and 2 arriving the range is 3 to 4. An
        // empty list would put the last row before the first, which Qt does not allow, so callers
        // pass at least one line.
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(lines.size()) - 1);
        m_lines.append(lines);
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        m_lines.removeAt(row);
        endRemoveRows();
    }
    // Hands over all texts in one append, so the view gets a single rowsInserted signal however
    // many lines there are.
    void appendTexts(const QStringList& texts)
    {
        QList<Line> lines;
        for (const QString& text : texts)
            lines.append({text, {}, {}, {}});
        append(lines);
    }

private:
    QList<Line> m_lines;
};

QStringList numbered(int from, int count)
{
    QStringList texts;
    for (int i = from; i < from + count; ++i)
        texts.append(QStringLiteral("line %1").arg(i));
    return texts;
}

// Reads the first fragment of the block, so it speaks for the whole line only where the line has
// one format. An empty line has no fragment to read.
QTextCharFormat formatOfLine(const LogView& view, int line)
{
    return view.document()->findBlockByNumber(line).begin().fragment().charFormat();
}

QString selectionOf(const LogView& view)
{
    return view.textCursor().selectedText();
}

}  // namespace

class LogViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void batchLandsInOneChange()
    {
        LineModel model;
        LogView view;
        view.setModel(&model);
        QCOMPARE(view.toPlainText(), QString());
        // The spy starts after setModel so that filling the view is not counted. The document
        // emits contentsChange once for a closed edit block, so the count is the number of
        // separate edits, not of lines.
        QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
        model.appendTexts({"a", "b", "c"});
        QCoreApplication::processEvents();
        QCOMPARE(view.toPlainText(), QStringLiteral("a\nb\nc\n"));
        QCOMPARE(changes.count(), 1);

        // Lines a log appends one by one within one turn of the event loop land together as well.
        model.appendTexts({"d"});
        model.appendTexts({"e"});
        QCoreApplication::processEvents();
        QCOMPARE(view.toPlainText(), QStringLiteral("a\nb\nc\nd\ne\n"));
        QCOMPARE(changes.count(), 2);
    }

    void colourLinesOffKeepsTheFontOnly()
    {
        QFont bold(QStringLiteral("Monospace"), 13);
        bold.setBold(true);
        LineModel model;
        // The model is filled before the view gets it, so the formats can be read without running
        // the event loop.
        model.append({{"styled", bold, QColor(Qt::red), QColor(Qt::yellow)}, {"plain", {}, {}, {}}});
        LogView view;
        view.setModel(&model);
        QCOMPARE(formatOfLine(view, 0).foreground().color(), QColor(Qt::red));
        QCOMPARE(formatOfLine(view, 0).background().color(), QColor(Qt::yellow));
        QVERIFY(!formatOfLine(view, 1).hasProperty(QTextFormat::ForegroundBrush));

        view.setColorLines(false);
        QCOMPARE(view.toPlainText(), QStringLiteral("styled\nplain\n"));
        const QTextCharFormat format = formatOfLine(view, 0);
        QVERIFY(format.font().bold());
        QCOMPARE(format.font().pointSize(), 13);
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));

        // This spy starts once the colours are off, so setting the same value again has to leave
        // the count at 0; a needless redraw would show up here.
        QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
        view.setColorLines(false);
        QCOMPARE(changes.count(), 0);
        view.setColorLines(true);
        QVERIFY(changes.count() > 0);
        // The brushes were stripped from the document above, so finding red again proves that the
        // line was drawn anew.
        QCOMPARE(formatOfLine(view, 0).foreground().color(), QColor(Qt::red));
    }

    // Lines of one batch go in together where their formats agree, and each keeps its own.
    void everyLineOfABatchKeepsItsFormat()
    {
        const QFont small(QStringLiteral("Monospace"), 9);
        QFont large(QStringLiteral("Monospace"), 15);
        LineModel model;
        LogView view;
        view.setModel(&model);
        // Neighbours cover the ways a run of equal formats can end: a and b agree, c has no
        // format, d returns to the first one, e keeps the font but changes both colours, and f
        // changes the font and drops the background.
        model.append({{"a", small, QColor(Qt::red), {}},
                      {"b", small, QColor(Qt::red), {}},
                      {"c", {}, {}, {}},
                      {"d", small, QColor(Qt::red), {}},
                      {"e", small, QColor(Qt::blue), QColor(Qt::black)},
                      {"f", large, QColor(Qt::red), {}}});
        QCoreApplication::processEvents();
        // A font changed after the first batch is not taken for the one it was.
        large.setPointSize(17);
        model.append({{"g", large, QColor(Qt::red), {}}, {"h", {}, {}, {}}});
        QCoreApplication::processEvents();

        QCOMPARE(view.toPlainText(), QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\n"));
        // Eight lines and the empty block after the last newline make nine.
        QCOMPARE(view.document()->blockCount(), 9);
        // A size of -1 and an invalid colour stand for a role the line did not set. The size is
        // then left unchecked, as the default font differs between systems, but a foreground brush
        // must be absent.
        const QList<std::pair<int, QColor>> expected{{9, Qt::red},  {9, Qt::red},  {-1, QColor()}, {9, Qt::red},
                                                     {9, Qt::blue}, {15, Qt::red}, {17, Qt::red},  {-1, QColor()}};
        for (int line = 0; line < expected.size(); ++line) {
            const QTextCharFormat format = formatOfLine(view, line);
            QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), expected[line].second.isValid());
            if (expected[line].second.isValid())
                QCOMPARE(format.foreground().color(), expected[line].second);
            if (expected[line].first > 0)
                QCOMPARE(format.font().pointSize(), expected[line].first);
        }
        QCOMPARE(formatOfLine(view, 4).background().color(), QColor(Qt::black));
        // Line d sits right before e, the one line with a background, so this catches a brush that
        // spreads to its neighbour.
        QVERIFY(!formatOfLine(view, 3).hasProperty(QTextFormat::BackgroundBrush));
    }

    // The view follows while the user stays within one step of the bottom, and again once back there.
    void followsTheBottom()
    {
        LineModel model;
        model.appendTexts(numbered(0, 200));
        LogView view;
        // A small fixed size makes 200 lines overflow the view, which the check of the maximum
        // below relies on.
        view.resize(300, 200);
        view.setModel(&model);
        view.show();
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        QTRY_COMPARE(bar->value(), bar->maximum());

        bar->setValue(bar->maximum() - 1);
        model.appendTexts(numbered(200, 5));
        QTRY_COMPARE(bar->value(), bar->maximum());

        // Two steps above the bottom count as reading further up, where one step still counted as
        // being at the bottom.
        bar->setValue(bar->maximum() - 2);
        const int keptAt = bar->value();
        model.appendTexts(numbered(205, 5));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), keptAt);
        // keptAt lies two below the old maximum, so a maximum above keptAt + 2 proves that the new
        // lines did arrive and the view stayed put in spite of them.
        QVERIFY(bar->maximum() > keptAt + 2);
        // Redrawing every line for the colours leaves a reader where they were.
        view.setColorLines(false);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), keptAt);

        bar->setValue(bar->maximum());
        model.appendTexts(numbered(210, 5));
        // The text is awaited first because the bar already stands at its maximum: until the batch
        // lands, comparing the two would pass without showing anything.
        QTRY_VERIFY(view.toPlainText().endsWith(QStringLiteral("line 214\n")));
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // A console opened on a running launch: the view is built and given the launch's lines before its window
    // shows, then the game's output streams in, a batch a turn, the last one after the window's layout settled.
    void consoleOfARunningLaunchFollowsItsOutput_data()
    {
        QTest::addColumn<int>("linesBefore");
        QTest::addColumn<int>("batch");
        // The first row starts with too few lines to scroll and appends 30 more, so following has
        // to begin when the scroll bar first gets a range. The second starts beyond the bottom
        // edge and appends 30 * 40 = 1200 lines.
        QTest::newRow("a few lines, then lines one by one") << 3 << 1;
        QTest::newRow("more than fit, then batches") << 120 << 40;
    }
    void consoleOfARunningLaunchFollowsItsOutput()
    {
        QFETCH(int, linesBefore);
        QFETCH(int, batch);
        LogModel model;
        for (const QString& line : numbered(0, linesBefore))
            model.append(MessageLevel::Launcher, line);
        QWidget window;
        LogView view(&window);
        view.setModel(&model);
        window.resize(400, 300);
        view.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int next = linesBefore;
        for (int turn = 0; turn < 30; ++turn) {
            for (int i = 0; i < batch; ++i)
                model.append(MessageLevel::StdOut, QStringLiteral("line %1").arg(next++));
            QCoreApplication::processEvents();
        }
        model.append(MessageLevel::Launcher, QStringLiteral("Process exited with code 0."));
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        // The document's last block is the empty one after the final newline, so the last log line
        // is the block before it.
        const QTextBlock last = view.document()->lastBlock().previous();
        QCOMPARE(last.text(), QStringLiteral("Process exited with code 0."));
        // The scroll bar's value alone does not prove what is visible. This looks up the block
        // drawn 5 pixels above the lower edge, which must be the last line, the one before it or
        // the empty block at the end.
        QVERIFY(view.cursorForPosition(QPoint(5, view.viewport()->height() - 5)).block().blockNumber() >= last.blockNumber() - 1);
    }

    void findWrapsAround_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("cursorAtEnd");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("selected");

        // The capitals check that case is ignored: the selection is the document's own "target",
        // not the text searched for.
        QTest::newRow("forward wraps to the start") << false << true << "TARGET"
                                                    << "target";
        QTest::newRow("backward wraps to the end") << true << false << "target"
                                                   << "target";
        QTest::newRow("empty text does nothing") << false << true << ""
                                                 << "";
        QTest::newRow("no match keeps the cursor") << false << true << "absent"
                                                   << "";
    }
    void findWrapsAround()
    {
        QFETCH(bool, reverse);
        QFETCH(bool, cursorAtEnd);
        QFETCH(QString, what);
        QFETCH(QString, selected);

        LineModel model;
        model.appendTexts({"first", "the target line", "last"});
        LogView view;
        view.setModel(&model);
        QTextCursor cursor = view.textCursor();
        cursor.movePosition(cursorAtEnd ? QTextCursor::End : QTextCursor::Start);
        view.setTextCursor(cursor);
        const int before = view.textCursor().position();

        view.findNext(what, reverse);
        QCOMPARE(selectionOf(view), selected);
        // An empty expectation marks the rows where nothing is found. A search that went round the
        // whole document must then leave the cursor where it stood.
        if (selected.isEmpty())
            QCOMPARE(view.textCursor().position(), before);
    }

    void destroyedModelEmptiesTheView()
    {
        // Created on the heap so that it can be deleted while the view is still using it.
        auto* model = new LineModel;
        model->appendTexts({"a", "b"});
        LogView view;
        view.setModel(model);
        QVERIFY(!view.toPlainText().isEmpty());
        delete model;
        QCOMPARE(view.model(), nullptr);
        QCOMPARE(view.toPlainText(), QString());
    }

    // Removed rows leave the view, wherever they are and whether shown yet or not.
    void removedRowsLeaveTheView()
    {
        LineModel model;
        model.appendTexts({"a", "b", "c", "d", "e"});
        LogView view;
        view.setModel(&model);
        model.remove(0);
        // The model has already lost a, so its row 1 is c. The view still shows a in front, and
        // must therefore take out its third line, not its second.
        model.remove(1);
        // The oldest line goes with the next batch; one in the middle goes at once.
        QCOMPARE(view.toPlainText(), QStringLiteral("a\nb\nd\ne\n"));
        model.appendTexts({"f", "g"});
        // The model now holds b, d, e, f, g, so row 4 is g, which is still waiting for the event
        // loop. It must drop out of the pending batch and f must still appear.
        model.remove(4);
        QCoreApplication::processEvents();
        QCOMPARE(view.toPlainText(), QStringLiteral("b\nd\ne\nf\n"));
        model.remove(3);
        QCOMPARE(view.toPlainText(), QStringLiteral("b\nd\ne\n"));
    }

    // A capped log drops its oldest lines; the view drops them too instead of growing for ever.
    void cappedModelKeepsTheViewAtItsRows_data()
    {
        QTest::addColumn<int>("batch");
        QTest::newRow("all in one turn") << 1000;
        QTest::newRow("batches of 64") << 64;
        QTest::newRow("line by line") << 1;
    }
    void cappedModelKeepsTheViewAtItsRows()
    {
        QFETCH(int, batch);
        LogModel model;
        model.setMaxLines(100);
        model.setStopOnOverflow(false);
        LogView view;
        view.setModel(&model);
        int arrived = 0;
        for (const QString& line : numbered(0, 1000)) {
            model.append(MessageLevel::Info, line);
            // With 1000 the view gets no turn until 900 lines have already been dropped from the
            // model. With 64 there are 15 full batches, and the remaining 40 lines land in the
            // call after the loop.
            if (++arrived % batch == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 100);
        // The limit of 100 lines plus the empty block at the end.
        QCOMPARE(view.document()->blockCount(), 101);
        QCOMPARE(view.toPlainText(), numbered(900, 100).join('\n') + '\n');
    }
};

QTEST_MAIN(LogViewTest)
#include "LogViewTest.moc"
