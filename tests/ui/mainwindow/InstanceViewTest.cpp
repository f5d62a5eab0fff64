// Layout, painting, keyboard, mouse and drops of the instance grid.

#include "GridTestSupport.h"
#include "Screenshot.h"
#include "instances/BaseInstance.h"
#include "ui/mainwindow/InstanceProxyModel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace GridTests;

namespace {

// The grid with its protected operations in reach; a drop may be taken as one of its own drags.
class TestView : public InstanceView {
public:
    using InstanceView::isIndexHidden;

    // Events sent by the tests come from no running drag and so have no source widget. Setting
    // this makes the view treat them as its own drags; left false, the base class decides.
    bool ownDrag = false;

protected:
    bool dragIsFromHere(const QDropEvent* event) const override { return ownDrag || InstanceView::dragIsFromHere(event); }
};

// Like gridOver(), but it gives the test subclass and leaves the view's default frame on.
// updateGeometries() runs at once, so positions can be read without waiting for events.
std::unique_ptr<TestView> testGridOver(QAbstractItemModel* model, QSize size = QSize(640, 480))
{
    auto view = std::make_unique<TestView>();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setItemDelegate(new ListViewDelegate(view.get()));
    view->setModel(model);
    view->resize(size);
    view->show();
    view->updateGeometries();
    return view;
}

// The event goes to the viewport, where an item view receives its mouse input, and pos is in
// viewport coordinates. The held buttons describe the state after the event, so a release reports
// none although the left button caused it.
void sendMouse(InstanceView* view, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

void click(InstanceView* view, const QPoint& pos)
{
    sendMouse(view, QEvent::MouseButtonPress, pos);
    sendMouse(view, QEvent::MouseButtonRelease, pos);
}

// A point on the toggle area of the group's header, in viewport coordinates.
QPoint togglePoint(const InstanceView* view, const QString& group)
{
    return QPoint(view->leftMargin() + 10, view->category(group)->verticalPosition() + 4) - view->offset();
}

// Enters the grid and drops there, as a drag does.
bool drop(InstanceView* view, QMimeData* data, const QPoint& pos, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    // The view sees the drag enter before the drop, as in a real drag. Only the drop event decides
    // the result: it starts out ignored, so true means that the view accepted the drop itself.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent event(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
    return event.isAccepted();
}

// The relative path works because AppData::prepare() made the data directory the working
// directory. Text that does not parse yields an empty object.
QJsonObject groupsFile()
{
    return QJsonDocument::fromJson(TestSupport::readFile(QStringLiteral("instgroups.json"))).object().value("groups").toObject();
}

}  // namespace

// Tests of layout and plain input use in-memory tile models; those that store groups or need real
// instances go through m_data and a proxy. m_data is prepared once for the whole class, so
// instances and groups left by one test are still there in the next. That is why some tests
// ungroup their instances at the end, and why the screenshot test starts a directory of its own.
class InstanceViewTest : public QObject {
    Q_OBJECT

    AppData m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }

    // Geometry

    void cellsPerRowFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("lefts");
        // Tiles are 100 wide with the first at 5. The second starts at 110, after a gap of 5, and
        // the third wraps back to 5. One pixel less and each row holds a single tile.
        QTest::newRow("220") << 220 << QList<int>{5, 110, 5};
        QTest::newRow("219") << 219 << QList<int>{5, 5, 5};
    }
    void cellsPerRowFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, lefts);
        auto model = tileModel(packs(3, QStringLiteral("G")));
        // gridOver() removes the frame, which would otherwise take pixels from the width under
        // test.
        auto view = gridOver(model.get(), QSize(width, 600));
        QCOMPARE(view->currentItemsPerRow(), lefts.at(1) == 110 ? 2 : 1);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(view->geometryRect(model->index(row, 0)).left(), lefts.at(row));
        const QRect first = view->geometryRect(model->index(0, 0));
        // The first tile begins 5 pixels below its group's header.
        QCOMPARE(first.top(), view->category(QStringLiteral("G"))->verticalPosition() + VisualGroup::headerHeight() + 5);
        QCOMPARE(first.width(), 100);
    }

    void ungroupedComesFirstAndNamesFollowTheCollation()
    {
        // The first row belongs to "beta", so following the model's order would put that group on
        // top. Expected are the ungrouped items, then Alpha, then beta, with both beta rows in one
        // group.
        auto model = tileModel({{"a", "beta"}, {"b", ""}, {"c", "Alpha"}, {"d", "beta"}});
        auto view = gridOver(model.get());
        const int top = view->category(QString())->verticalPosition();
        QCOMPARE(top, 5);
        QVERIFY(view->category(QStringLiteral("Alpha"))->verticalPosition() > top);
        QVERIFY(view->category(QStringLiteral("beta"))->verticalPosition() > view->category(QStringLiteral("Alpha"))->verticalPosition());
        QCOMPARE(view->groupNameAt(QPoint(50, top + 3)), QString());
        QCOMPARE(view->groupNameAt(view->visualRect(model->index(0, 0)).center()), QStringLiteral("beta"));
    }

    void collapsedGroupsHideTheirItems()
    {
        auto model = tileModel(packs(2, QStringLiteral("G")) + packs(2, QStringLiteral("H"), 10));
        // Built by hand because the source of collapsed states has to be set before the model. The
        // helper sets the model at once, and the groups would then be laid out without asking.
        TestView view;
        view.setItemDelegate(new ListViewDelegate(&view));
        QStringList asked;
        view.setGroupCollapsedSource([&asked](const QString& group) {
            asked.append(group);
            return group == QLatin1String("G");
        });
        view.setModel(model.get());
        view.resize(640, 480);
        view.show();
        view.updateGeometries();
        QVERIFY(view.isIndexHidden(model->index(0, 0)));
        // An item of a collapsed group has a null rectangle, so code that uses geometryRect() has
        // to expect one.
        QCOMPARE(view.geometryRect(model->index(0, 0)), QRect());
        QVERIFY(!view.isIndexHidden(model->index(2, 0)));
        QVERIFY(!view.geometryRect(model->index(2, 0)).isEmpty());
        // A group already shown keeps its state without asking again.
        view.updateGeometries();
        // One question per group, in display order, in spite of the repeated layouts.
        QCOMPARE(asked, QStringList({"G", "H"}));
    }

    void scrollRangeCoversEveryGroup()
    {
        auto model = tileModel(packs(40, QStringLiteral("G")));
        auto view = gridOver(model.get(), QSize(640, 300));
        const VisualGroup* group = view->category(QStringLiteral("G"));
        // The content is 5 pixels above the group, its header and items, then 5 after the group
        // and 5 at the bottom. The scroll maximum is what exceeds the view's height, which equals
        // the viewport's since there is no frame.
        const int content = 5 + (VisualGroup::headerHeight() + group->contentHeight()) + 5 + 5;
        QCOMPARE(view->verticalScrollBar()->maximum(), content - view->height());
        // With 50 pixels to spare the maximum must be 0, not -50.
        view->resize(640, content + 50);
        QApplication::processEvents();
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    }

    void indexAtFindsTheTileUnderAPoint()
    {
        auto model = tileModel(packs(9, QStringLiteral("G")) + packs(5, QString(), 20) + packs(3, QStringLiteral("H"), 40));
        // The long name makes one tile taller than its neighbours, so finding a tile cannot rely
        // on equal row heights.
        model->item(3)->setText(QStringLiteral("A name long enough to wrap over several lines of its tile"));
        auto view = gridOver(model.get(), QSize(430, 300));
        // Scrolled on purpose: visualRect() and indexAt() work in viewport coordinates and both
        // have to allow for the offset of 60.
        view->verticalScrollBar()->setValue(60);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QRect rect = view->visualRect(index);
            QCOMPARE(view->indexAt(rect.center()), index);
            // QRect's bottomRight() is the last pixel inside the rectangle, so it still belongs to
            // the tile. For a tile at 5 with width 100 that is x = 104, and the point checked
            // next, x = 106, lies in the gap before 110.
            QCOMPARE(view->indexAt(rect.bottomRight()), index);
            // The gap after a tile belongs to none.
            QVERIFY(!view->indexAt(rect.topRight() + QPoint(2, 0)).isValid());
        }
        // A point on a group's header hits no tile. The header position is in content coordinates,
        // so the scroll offset of 60 is subtracted.
        QVERIFY(!view->indexAt(QPoint(50, view->category(QStringLiteral("H"))->verticalPosition() + 3 - 60)).isValid());
    }

    void emptyModelShowsTheWelcomeBox()
    {
        QStandardItemModel model;
        auto view = gridOver(&model);
        const QImage picture = TestSupport::grabToPng(view.get(), QStringLiteral("instance-grid-empty"), QSize(800, 500));
        const QColor fill = QApplication::palette().color(QPalette::WindowText);
        const QPoint centre = view->viewport()->geometry().center();
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(centre - QPoint(40, 5), QSize(80, 10)),
                                                QApplication::palette().color(QPalette::Base)));
        // The pixel 40 below the top edge matches the one near the corner, so the box stays around
        // the middle and does not cover the whole view.
        QCOMPARE(picture.pixelColor(centre.x(), view->viewport()->geometry().top() + 40 + 0), picture.pixelColor(5, 5));
        // The box is filled in the text colour: somewhere left of the text lies its fill.
        bool filled = false;
        // Where the letters fall depends on the font, so a fixed pixel might hit text. The scan
        // accepts the fill anywhere in the 200 pixels left of the centre.
        for (int x = centre.x() - 200; x < centre.x() && !filled; ++x)
            filled = picture.pixelColor(x, centre.y()) == fill;
        QVERIFY(filled);
    }

    // Names the collation ranks equal still get a group each.
    void equallyCollatedNamesKeepGroupsOfTheirOwn()
    {
        const QString softHyphen = QStringLiteral("Mo\u00ADds");
        // The test rests on this: if the locale told the two names apart, the checks below would
        // pass without proving anything.
        QCOMPARE(softHyphen.localeAwareCompare(QStringLiteral("Mods")), 0);
        auto model = tileModel(packs(2, QStringLiteral("Mods")) + packs(2, softHyphen, 10));
        auto view = gridOver(model.get());
        QVERIFY(view->category(QStringLiteral("Mods")));
        QVERIFY(view->category(softHyphen));
        QVERIFY(view->category(QStringLiteral("Mods")) != view->category(softHyphen));
        // An empty rectangle would mean that an item was not found in the layout of its group.
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY(!view->geometryRect(model->index(row, 0)).isEmpty());
        QVERIFY(!view->grab().isNull());
    }

    // Keyboard

    void verticalMovesKeepTheColumn()
    {
        // Six cells per row at 640 pixels.
        auto model = tileModel(packs(6, QStringLiteral("A")) + packs(2, QStringLiteral("B"), 10) + packs(6, QStringLiteral("C"), 20));
        // A holds rows 0 to 5, B 6 and 7, C 8 to 13. From row 4, in column 4, Down finds only two
        // tiles in B and stops at the last, row 7. The next Down returns to column 4, row 8 + 4 =
        // 12, not to column 1 at row 9: the column is remembered across the short row.
        auto view = gridOver(model.get());
        view->setCurrentIndex(model->index(4, 0));
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(view->currentIndex(), model->index(7, 0));
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(view->currentIndex(), model->index(12, 0));
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->currentIndex(), model->index(7, 0));
    }

    void cursorStaysWhereThereIsNowhereToGo_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("collapseA");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("end");
        // A holds rows 0 to 2 and B rows 3 to 5. Home and End stay within the cursor's own group
        // here, 3 and 5, while Left and Right cross to the neighbouring group.
        QTest::newRow("right from the last item") << 5 << false << int(Qt::Key_Right) << 5;
        QTest::newRow("home") << 5 << false << int(Qt::Key_Home) << 3;
        QTest::newRow("end") << 3 << false << int(Qt::Key_End) << 5;
        QTest::newRow("left into the group before") << 3 << false << int(Qt::Key_Left) << 2;
        QTest::newRow("right into the group after") << 2 << false << int(Qt::Key_Right) << 3;
        // The collapsed group has no visible item to land on, and with nothing above it the cursor
        // stays instead of moving to a hidden row.
        QTest::newRow("up past a collapsed group") << 3 << true << int(Qt::Key_Up) << 3;
        QTest::newRow("left past a collapsed group") << 3 << true << int(Qt::Key_Left) << 3;
    }
    void cursorStaysWhereThereIsNowhereToGo()
    {
        QFETCH(int, start);
        QFETCH(bool, collapseA);
        QFETCH(int, key);
        QFETCH(int, end);
        auto model = tileModel(packs(3, QStringLiteral("A")) + packs(3, QStringLiteral("B"), 10));
        auto view = gridOver(model.get());
        view->category(QStringLiteral("A"))->setCollapsed(collapseA);
        view->setCurrentIndex(model->index(start, 0));
        QTest::keyClick(view.get(), Qt::Key(key));
        QCOMPARE(view->currentIndex(), model->index(end, 0));
    }

    // Mouse

    void pressingAToggleCollapsesAndStoresTheGroup()
    {
        QVERIFY(m_data.addInstance(QStringLiteral("toggle"), QStringLiteral("Toggle"), QStringLiteral("G")));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        auto view = gridOver(&proxy);
        // The view only reports the change; the list writes it to the groups file. The file is
        // read right after the click, so the list has to save at once and not later from the event
        // loop.
        connect(view.get(), &InstanceView::groupStateChanged, m_data.list(), &InstanceList::on_GroupStateChanged);
        QSignalSpy changed(view.get(), &InstanceView::groupStateChanged);

        click(view.get(), togglePoint(view.get(), QStringLiteral("G")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first(), QVariantList({QStringLiteral("G"), true}));
        QVERIFY(view->category(QStringLiteral("G"))->isCollapsed());
        QCOMPARE(groupsFile().value("G").toObject().value("hidden"), QJsonValue(true));

        click(view.get(), togglePoint(view.get(), QStringLiteral("G")));
        QCOMPARE(groupsFile().value("G").toObject().value("hidden"), QJsonValue(false));
        // Leaves no instance in G, since the following tests share the same instance list.
        m_data.list()->setInstanceGroup(QStringLiteral("toggle"), QString());
    }

    void doubleClickOnAHeaderTogglesTwice()
    {
        auto model = tileModel(packs(3, QStringLiteral("G")));
        auto view = gridOver(model.get());
        QSignalSpy changed(view.get(), &InstanceView::groupStateChanged);
        const QPoint point = togglePoint(view.get(), QStringLiteral("G"));
        click(view.get(), point);
        // Qt sends a double click in place of the second press, so the header has to treat it as a
        // press. The first click collapses the group and the second pair of events expands it
        // again.
        sendMouse(view.get(), QEvent::MouseButtonDblClick, point);
        sendMouse(view.get(), QEvent::MouseButtonRelease, point);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last(), QVariantList({QStringLiteral("G"), false}));
        QVERIFY(!view->category(QStringLiteral("G"))->isCollapsed());
    }

    void releaseDecidesTheToggle()
    {
        auto model = tileModel(packs(3, QStringLiteral("G")) + packs(3, QStringLiteral("H"), 10));
        auto view = gridOver(model.get());
        QSignalSpy changed(view.get(), &InstanceView::groupStateChanged);
        // Pressing only arms the toggle. A release on another group's header cancels it for both
        // groups, and no signal is sent.
        sendMouse(view.get(), QEvent::MouseButtonPress, togglePoint(view.get(), QStringLiteral("G")));
        sendMouse(view.get(), QEvent::MouseButtonRelease, togglePoint(view.get(), QStringLiteral("H")));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!view->category(QStringLiteral("G"))->isCollapsed());
        QVERIFY(!view->category(QStringLiteral("H"))->isCollapsed());

        // Over the pressed group's items the toggle completes.
        sendMouse(view.get(), QEvent::MouseButtonPress, togglePoint(view.get(), QStringLiteral("G")));
        sendMouse(view.get(), QEvent::MouseButtonRelease, view->visualRect(model->index(1, 0)).center());
        QCOMPARE(changed.count(), 1);
    }

    void pressSelectsAndDoubleClickActivates()
    {
        auto model = tileModel(packs(3, QStringLiteral("G")));
        auto view = gridOver(model.get());
        QSignalSpy activated(view.get(), &QAbstractItemView::activated);
        const QPoint point = view->visualRect(model->index(1, 0)).center();
        click(view.get(), point);
        QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList({model->index(1, 0)}));
        QCOMPARE(view->currentIndex(), model->index(1, 0));
        sendMouse(view.get(), QEvent::MouseButtonDblClick, point);
        // The spy has watched since before the click, so a count of 1 also shows that the single
        // click did not activate the item.
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().value<QModelIndex>(), model->index(1, 0));
    }

    // Drops

    void droppingAnInstanceOnAGroupMovesIt_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("group");
        // The ungrouped header is a valid target: dropping there takes the instance out of its
        // group.
        QTest::newRow("on the ungrouped header") << QByteArray("dragged") << QString() << QString();
        QTest::newRow("on another group") << QByteArray("dragged") << QStringLiteral("Other") << QStringLiteral("Other");
        // An id that matches no instance, or bytes that are not valid UTF-8, must leave "dragged"
        // where it was, even over a valid target.
        QTest::newRow("names no instance") << QByteArray("nobody") << QString() << QStringLiteral("Start");
        QTest::newRow("not UTF-8") << QByteArray("dragg\xff\xfe") << QString() << QStringLiteral("Start");
        // "-gap-" is a marker for the test body, not a group name.
        QTest::newRow("between groups") << QByteArray("dragged") << QStringLiteral("-gap-") << QStringLiteral("Start");
    }
    void droppingAnInstanceOnAGroupMovesIt()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, target);
        QFETCH(QString, group);
        // The data rows share one instance list, so the group is set to Start again each time and
        // undoes the move of the row before.
        QVERIFY(m_data.addInstance(QStringLiteral("dragged"), QStringLiteral("Dragged"), QStringLiteral("Start")));
        // This one keeps the ungrouped section present, so there is a header to drop on even
        // though "dragged" starts in a group.
        QVERIFY(m_data.addInstance(QStringLiteral("loose"), QStringLiteral("Loose")));
        QVERIFY(m_data.addInstance(QStringLiteral("other"), QStringLiteral("Other one"), QStringLiteral("Other")));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        auto view = testGridOver(&proxy);
        // Instance ids are meant for drags that began in this grid, and the events sent here have
        // no source, so the view is told to take them as its own.
        view->ownDrag = true;

        QPoint point;
        // Two pixels above the header of Other is the space between it and the section before,
        // which belongs to no group.
        if (target == QLatin1String("-gap-"))
            point = QPoint(50, view->category(QStringLiteral("Other"))->verticalPosition() - 2);
        else
            point = QPoint(50, view->category(target)->verticalPosition() + 3);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/x-instanceid"), payload);
        // The instance list offers moves only.
        drop(view.get(), data, point - view->offset(), Qt::MoveAction);
        QCOMPARE(m_data.list()->getInstanceGroup(QStringLiteral("dragged")), group);
        // Sending the events does not pass on ownership, so the test frees the data once the drop
        // is done.
        delete data;
        m_data.list()->setInstanceGroup(QStringLiteral("other"), QString());
    }

    void outsideDropsHandOverTheirUrls()
    {
        // Here ownDrag plays no part: a plain grid gets a drop from outside and passes the urls
        // on, in their order, through the signal.
        auto model = tileModel(packs(2, QStringLiteral("G")));
        auto view = gridOver(model.get());
        QSignalSpy dropped(view.get(), &InstanceView::droppedURLs);
        QMimeData files;
        const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/a.zip")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.jar"))};
        files.setUrls(urls);
        QVERIFY(drop(view.get(), &files, QPoint(50, 50)));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().first().value<QList<QUrl>>(), urls);

        // Data without urls is refused, and the signal count stays at 1.
        QMimeData text;
        text.setText(QStringLiteral("just words"));
        QVERIFY(!drop(view.get(), &text, QPoint(50, 50)));
        QCOMPARE(dropped.count(), 1);
    }

    // Screenshots

    void screenshotOfAFullGrid()
    {
        // A new directory, so that instances from the earlier tests do not appear in the picture.
        QVERIFY(m_data.prepare());
        const QStringList icons{"diamond", "creeper", "planks", "tnt", "fox", "bee", "stone", "steve", "flame", "gold"};
        const QStringList groups{"Modded", "Survival", "Vanilla"};
        for (int i = 0; i < 30; ++i) {
            // The first 6 stay ungrouped and the other 24 are dealt out in turn, 8 to each group.
            // Number 7 gives 7 % 3 = 1, so the long name lands in Survival.
            const QString group = i < 6 ? QString() : groups.at(i % 3);
            const QString name = i == 7 ? QStringLiteral("A very long instance name that has to wrap over several lines")
                                        : QStringLiteral("Pack %1").arg(i + 1);
            QVERIFY(
                m_data.addInstance(QStringLiteral("shot%1").arg(i), name, group, "iconKey=" + icons.at(i % icons.size()).toUtf8() + "\n"));
        }
        m_data.list()->setGroupIconKey(QStringLiteral("Modded"), QStringLiteral("enderpearl"));
        m_data.list()->setGroupIconKey(QStringLiteral("Survival"), QStringLiteral("meat"));
        m_data.list()->getInstanceById(QStringLiteral("shot7"))->setRunning(true);
        m_data.list()->getInstanceById(QStringLiteral("shot9"))->setCrashed(true);

        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        auto view = gridOver(&proxy, QSize(1280, 800));
        view->category(QStringLiteral("Vanilla"))->setCollapsed(true);
        // Collapsing moves what follows, so the layout is brought up to date before the picture
        // and the rectangles are taken.
        view->updateGeometries();
        // shot12 is in Modded (12 % 3 = 0), an expanded group, so the cursor is on a visible tile.
        // The view counts in proxy rows, hence the mapping.
        view->setCurrentIndex(proxy.mapFromSource(m_data.list()->getInstanceIndexById(QStringLiteral("shot12"))));
        const QImage picture = TestSupport::grabToPng(view.get(), QStringLiteral("instance-grid"), QSize(1280, 800));
        // The picture's last pixel, (1279, 799), serves as the background colour; the first tile
        // must show something other than that.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, view->visualRect(proxy.index(0, 0)), picture.pixelColor(1279, 799)));

        m_data.settings()->set(QStringLiteral("TheCat"), true);
        // A second view is built after the setting is on and compared with the first picture at
        // the same pixel, towards the lower right, where the background image should show.
        auto withCat = gridOver(&proxy, QSize(1280, 800));
        const QImage cat = TestSupport::grabToPng(withCat.get(), QStringLiteral("instance-grid-background"), QSize(1280, 800));
        QVERIFY(cat.pixelColor(1100, 700) != picture.pixelColor(1100, 700));
        // The settings belong to the application, not to this test, so the default is put back.
        m_data.settings()->reset(QStringLiteral("TheCat"));
    }
};

int main(int argc, char** argv)
{
    // A collation that ignores soft hyphens, as most users' locales do.
    qputenv("LC_ALL", "en_US.UTF-8");
    // The environment variable has to be set before this line, since Qt takes its locale from it
    // at startup and group names are compared by that locale.
    Application app(argc, argv);
    InstanceViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceViewTest.moc"
