// Tile size, painting, badges and renaming of the instance tile delegate.

#include "GridTestSupport.h"
#include "instances/BaseInstance.h"
#include "themes/BrightTheme.h"
#include "themes/DarkTheme.h"
#include "themes/VitrelQuorTheme.h"
#include "ui/mainwindow/NoReturnTextEdit.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

using namespace GridTests;

namespace {

// The style is asked at each call, so the expected sizes follow whichever style is in force when a
// test measures.
int focusMargin()
{
    return QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
}

// The tile painted alone at its size hint on a transparent picture.
QImage paintTile(const ListViewDelegate& delegate, const QModelIndex& index, QStyle::State extra = {})
{
    // The same option serves for measuring and painting, so the picture is as high as the label
    // that gets painted into it. Callers pass State_Selected as extra to get the highlighted look.
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled | QStyle::State_Active | extra;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    const QSize size = delegate.sizeHint(option, index);
    option.rect = QRect(QPoint(0, 0), size);
    QImage picture(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Cleared first, an alpha of 0 in the result means that
    // nothing was painted there.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    delegate.paint(&painter, option, index);
    return picture;
}

}  // namespace

// The tests that need a real instance share the one with the id "tile" in a single data folder, so
// each sets the name or flags it relies on before it looks. The others feed the delegate from a
// small model made by tileModel().
class ListViewDelegateTest : public QObject {
    Q_OBJECT

    AppData m_data;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.prepare());
        // Later tests look the instance up by its id, because the renaming rows change its name.
        QVERIFY(m_data.addInstance(QStringLiteral("tile"), QStringLiteral("Tile")));
    }

    void sizeHintGrowsWithTheWrappedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("short") << QStringLiteral("Pack");
        QTest::newRow("one long word") << QStringLiteral("Averyveryverylongnamewithoutanyspaceatall");
        QTest::newRow("words") << QStringLiteral("A name of several words that wraps");
    }
    // The wrapped text is measured a second time with viewItemTextLayout() and the tile must match
    // it. With a margin of 2 and a text height of 28.4, the expected tile is 100 wide and 2 * 2 +
    // 55 + 29 = 88 high.
    void sizeHintGrowsWithTheWrappedName()
    {
        QFETCH(QString, name);
        auto model = tileModel({{name, QString()}});
        ListViewDelegate delegate;
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        const int m = focusMargin();
        QTextLayout layout(name, option.font);
        QTextOption textOption;
        // A name without spaces has to break inside the word. With wrapping at word boundaries
        // alone, the "one long word" row would exceed the width checked below.
        textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(textOption);
        qreal height = 0;
        qreal width = 0;
        viewItemTextLayout(layout, 98 - 2 * m, height, width);
        // The text height is fractional and rounded up, as rounding down could cut the last pixel
        // row of the label.
        QCOMPARE(delegate.sizeHint(option, model->index(0, 0)), QSize(100, 2 * m + 55 + int(std::ceil(height))));
        QVERIFY(width <= 98 - 2 * m);
        // An empty name adds no text height, so that tile is just 2 * m + 55 high.
        if (name.isEmpty())
            QCOMPARE(height, 0.0);
    }

    // Heights are kept per name, and only while the font stays.
    void sizeHintFollowsTheFont()
    {
        const QString name = QStringLiteral("A name of several words that wraps");
        auto model = tileModel({{name, QString()}});
        ListViewDelegate delegate;
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        // The repeated call must give the same answer, and so must the call after the larger font
        // has come and gone. A height remembered from the larger font would show in the last
        // comparison.
        const QSize usual = delegate.sizeHint(option, model->index(0, 0));
        QCOMPARE(delegate.sizeHint(option, model->index(0, 0)), usual);
        // This needs an application font sized in points: pointSize() is -1 for a font sized in
        // pixels.
        option.font.setPointSize(option.font.pointSize() * 3);
        const QSize large = delegate.sizeHint(option, model->index(0, 0));
        QVERIFY2(large.height() > usual.height(), qPrintable(QStringLiteral("%1 %2").arg(large.height()).arg(usual.height())));
        option.font = QApplication::font();
        QCOMPARE(delegate.sizeHint(option, model->index(0, 0)), usual);
    }

    void selectedTileFillsItsLabelBand()
    {
        auto model = tileModel({{QStringLiteral("Pack"), QString()}});
        ListViewDelegate delegate;
        const QImage selected = paintTile(delegate, model->index(0, 0), QStyle::State_Selected);
        const QImage plain = paintTile(delegate, model->index(0, 0));
        const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        // Row 55 starts the label band and the last row ends it, so a band that begins late or
        // stops short is caught. Column 2 is close to the left edge.
        QCOMPARE(selected.pixelColor(2, 55), highlight);
        QCOMPARE(selected.pixelColor(2, selected.height() - 1), highlight);
        // The icon band and the gap below it stay unpainted.
        QCOMPARE(selected.pixelColor(2, 50).alpha(), 0);
        // Without a selection the band is translucent: alpha 160 of 255, about 63 percent opaque.
        QCOMPARE(plain.pixelColor(2, 55).alpha(), 160);
    }

    void badgeFollowsTheInstanceState_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("badge");
        QTest::newRow("quiet") << false << false << false << QString();
        QTest::newRow("running") << true << false << false << QStringLiteral("status-running");
        // Both flags are set here, and running wins over the crash of an earlier run.
        QTest::newRow("running after a crash") << true << true << false << QStringLiteral("status-running");
        QTest::newRow("crashed") << false << true << false << QStringLiteral("status-bad");
        QTest::newRow("broken") << false << false << true << QStringLiteral("status-bad");
    }
    void badgeFollowsTheInstanceState()
    {
        QFETCH(bool, running);
        QFETCH(bool, crashed);
        QFETCH(bool, broken);
        QFETCH(QString, badge);
        BaseInstance* instance = m_data.list()->getInstanceById(QStringLiteral("tile"));
        instance->setRunning(running);
        instance->setCrashed(crashed);
        instance->setVersionBroken(broken);
        auto model = tileModel({{QStringLiteral("Tile"), QString()}});
        // The tile gets an empty icon, so the compared corner holds the badge alone.
        model->item(0)->setIcon(QIcon());
        // The role carries an untyped pointer. It is made from a BaseInstance pointer, the type it
        // has to be cast back to.
        model->item(0)->setData(QVariant::fromValue(static_cast<void*>(instance)), InstanceList::InstancePointerRole);
        ListViewDelegate delegate;
        const QImage tile = paintTile(delegate, model->index(0, 0));
        // The badge sits in the top right corner: columns 76 to 99 of the 100 wide tile, rows 0 to
        // 23.
        const QImage corner = tile.copy(QRect(100 - 24, 0, 24, 24));

        // The expected picture has the tile's format, since images of different formats do not
        // compare equal. In the "quiet" row it stays transparent, so any stray pixel in the corner
        // fails.
        QImage expected(24, 24, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        if (!badge.isEmpty()) {
            QPainter painter(&expected);
            QIcon::fromTheme(badge).paint(&painter, QRect(0, 0, 24, 24));
        }
        QCOMPARE(corner, expected);
        // The instance is shared, so the flags go back for the tests that follow.
        instance->setRunning(false);
        instance->setCrashed(false);
        instance->setVersionBroken(false);
    }

    void renameGoesThroughTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("pasted line break") << QStringLiteral("a\nb") << true << QStringLiteral("a b");
        QTest::newRow("spaces only") << QStringLiteral("   ") << false << QStringLiteral("Tile");
        // A long name is cut, not refused: of 200 characters the first 128 are stored.
        QTest::newRow("200 characters") << QString(200, QLatin1Char('x')) << true << QString(128, QLatin1Char('x'));
        QTest::newRow("the same name") << QStringLiteral("Tile") << true << QStringLiteral("Tile");
        QTest::newRow("looks like markup") << QStringLiteral("<b>Bold</b> &amp;") << true << QStringLiteral("<b>Bold</b> &amp;");
    }
    void renameGoesThroughTheList()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        const QModelIndex index = m_data.list()->getInstanceIndexById(QStringLiteral("tile"));
        // The row before may have renamed the instance, so each row starts again from "Tile".
        QVERIFY(m_data.list()->setData(index, QStringLiteral("Tile"), Qt::EditRole));
        ListViewDelegate delegate;
        QSignalSpy changed(&delegate, &ListViewDelegate::textChanged);
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), index);
        auto* edit = qobject_cast<NoReturnTextEdit*>(editor);
        QVERIFY(edit);
        // Plain text keeps the tags of the markup row as typed characters.
        edit->setPlainText(typed);
        delegate.setModelData(editor, m_data.list(), index);
        QCOMPARE(index.data().toString(), stored);
        // Accepting the unchanged name counts as a rename too and is announced once. A refused
        // name is not announced.
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        // The signal carries the old name and the stored one, not the typed one: after 200 typed
        // characters its second value has 128.
        if (accepted)
            QCOMPARE(changed.first(), QVariantList({QStringLiteral("Tile"), stored}));
    }

    void editorStartsWithTheWholeNameSelected()
    {
        auto model = tileModel({{QStringLiteral("<i>Pack</i>"), QString()}});
        ListViewDelegate delegate;
        QWidget parent;
        auto* edit = qobject_cast<QTextEdit*>(delegate.createEditor(&parent, QStyleOptionViewItem(), model->index(0, 0)));
        delegate.setEditorData(edit, model->index(0, 0));
        // The tags must survive as text. The whole name is selected, so typing replaces it, and
        // filling the editor leaves no undo step that could empty it again.
        QCOMPARE(edit->toPlainText(), QStringLiteral("<i>Pack</i>"));
        QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("<i>Pack</i>"));
        QVERIFY(!edit->document()->isUndoAvailable());

        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 100, 90);
        delegate.updateEditorGeometry(edit, option, model->index(0, 0));
        // The editor covers the tile from 53 pixels below its top to its bottom edge: y is 20 + 53
        // = 73 and the height 90 - 53 = 37.
        QCOMPARE(edit->geometry(), QRect(10, 73, 100, 37));
    }

    // The rename editor over a tile shows the typed name whole in each built-in theme: a short one on one
    // line, a long one on as many lines as it wraps to, from its first.
    void renameEditorShowsTheTypedName_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lines");
        for (const char* theme : {"glass", "dark", "bright"}) {
            QTest::addRow("%s, short", theme) << theme << "Pocket Edition" << 1;
            QTest::addRow("%s, long", theme) << theme << "Pocket_Edition_For_The_Long_Weekend" << 3;
        }
    }
    void renameEditorShowsTheTypedName()
    {
        QFETCH(QString, theme);
        QFETCH(QString, typed);
        QFETCH(int, lines);
        const std::unique_ptr<ITheme> look = theme == QLatin1String("glass")  ? std::unique_ptr<ITheme>(new VitrelQuorTheme)
                                             : theme == QLatin1String("dark") ? std::unique_ptr<ITheme>(new DarkTheme)
                                                                              : std::unique_ptr<ITheme>(new BrightTheme);
        // The other tests measure in the look they started with.
        const auto restore = qScopeGuard([style = QApplication::style()->name(), palette = QApplication::palette()] {
            // The guard also runs when a check fails and returns early. The palette is set last
            // because a change of style can replace it.
            qApp->setStyleSheet(QString());
            QApplication::setStyle(style);
            QApplication::setPalette(palette);
        });
        look->apply(false);
        auto model = tileModel({{QStringLiteral("Pocket Test"), QString()}});
        auto view = gridOver(model.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->setCurrentIndex(model->index(0, 0));
        // The view makes the editor a child of its viewport, where it is looked up next. Its name
        // is selected, so the typed keys replace "Pocket Test".
        view->edit(model->index(0, 0));
        auto* edit = view->viewport()->findChild<QTextEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        // Pending layout and resize events are handled before the editor is measured.
        QApplication::processEvents();
        QCOMPARE(edit->toPlainText(), typed);
        const QTextLayout* layout = edit->document()->firstBlock().layout();
        // The count is a lower bound, as a wider font may wrap the long name onto more lines.
        QVERIFY(layout->lineCount() >= lines);
        // Nothing scrolled away above, and the margin below the last line may be cut, the line itself not.
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
        // The lower edge of the last line, counted from the top of the document. With a margin of
        // 4 and 45 pixels of text it is 49, which the viewport must be able to show.
        const qreal bottom = edit->document()->documentMargin() + layout->boundingRect().height();
        QVERIFY2(bottom <= edit->viewport()->height(), qPrintable(QStringLiteral("%1 of %2").arg(bottom).arg(edit->viewport()->height())));
        // Escape closes the editor without storing the name.
        QTest::keyClick(edit, Qt::Key_Escape);
    }

    void returnCommitsAndClosesTheEditor()
    {
        const QModelIndex index = m_data.list()->getInstanceIndexById(QStringLiteral("tile"));
        ListViewDelegate delegate;
        QSignalSpy committed(&delegate, &QAbstractItemDelegate::commitData);
        QSignalSpy closed(&delegate, &QAbstractItemDelegate::closeEditor);
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), index);
        // There is no view here: the key goes straight to the editor, and the delegate must report
        // both the commit and the close, once each.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(committed.first().first().value<QWidget*>(), editor);
    }
};

int main(int argc, char** argv)
{
    // Fonts, styles and widgets need the application object, so it comes before the test object.
    Application app(argc, argv);
    ListViewDelegateTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ListViewDelegateTest.moc"
