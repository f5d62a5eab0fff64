/*
 * Checks how a list row for a downloadable project is painted and how it answers mouse clicks.
 * Most tests build an item with project(), put it in the shared model with add(), paint it alone
 * into an image through paintRow(), and then measure the pixels. Colour tests tell the parts
 * apart: the logo is one saturated red, while text is dark and nearly grey. The click test skips
 * painting and hands mouse events straight to the delegate, and the last test shows three rows in
 * a real list view.
 */
#include "ui/download/ProjectItemDelegate.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>

#include "Screenshot.h"

namespace {

// paint() is handed just an index, so these numbers have to match the roles the delegate looks up.
constexpr int titleRole = Qt::UserRole + 1;
constexpr int descriptionRole = Qt::UserRole + 2;
constexpr int installedRole = Qt::UserRole + 3;
constexpr int rowWidth = 480;
// A strongly saturated colour, so that isInk() never mistakes the logo for text.
const QColor logoColour(200, 30, 30);

QIcon solidLogo(QColor colour = logoColour)
{
    QPixmap logo(48, 48);
    logo.fill(colour);
    return QIcon(logo);
}

// The item has no owner until add() gives it to the model. With checkable false the check state
// role stays unset, which is different from being set to Unchecked.
QStandardItem* project(const QString& title, const QString& description, bool installed = false, bool checkable = true)
{
    auto* item = new QStandardItem;
    item->setData(solidLogo(), Qt::DecorationRole);
    if (checkable)
        item->setData(int(Qt::Unchecked), Qt::CheckStateRole);
    item->setData(title, titleRole);
    item->setData(description, descriptionRole);
    item->setData(installed, installedRole);
    return item;
}

// The default height of 58 leaves 5 pixels above and below a 48-pixel logo. The state holds
// State_Enabled alone, so a test that wants a selected row has to add that flag itself.
QStyleOptionViewItem rowOption(int height = 58)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, rowWidth, height);
    option.decorationSize = QSize(48, 48);
    option.state = QStyle::State_Enabled;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    option.textElideMode = Qt::ElideRight;
    return option;
}

// The option's rectangle starts at 0, 0, so a pixel's position in the image is also its position
// in the row. The white fill is needed because a new QImage holds undefined pixels.
QImage paintRow(ProjectItemDelegate& delegate, const QModelIndex& index, const QStyleOptionViewItem& option)
{
    QImage picture(option.rect.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    delegate.paint(&painter, option, index);
    return picture;
}

// The check box's last pixel column, as the style places the box 5 pixels from the left.
int checkboxRight(const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem box = option;
    // Marks the copied option as having a check box, so the style measures a row with one; the
    // caller's option stays as it was.
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    // The last column is inclusive: a box 16 pixels wide covers columns 5 to 20, since 5 + 16 - 1
    // = 20.
    return 5 + QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, nullptr).width() - 1;
}

bool isLogo(QColor colour)
{
    return colour == logoColour;
}

// Dark and nearly grey. The logo's red (200, 30, 30) has a lightness of 115, which would pass, but
// its saturation of about 217 keeps it out.
bool isInk(QColor colour)
{
    return colour.lightness() < 160 && colour.saturation() < 60;
}

// The bounding box of the pixels that pass the test, left of the column limit.
QRect boundsOf(const QImage& picture, bool (*test)(QColor), int fromColumn = 0, int fromRow = 0)
{
    // Starts as a null rectangle, which the union ignores. If no pixel passes it is returned as it
    // is, with left() 0 and right() -1.
    QRect bounds;
    // The scan begins at fromColumn and fromRow and runs to the right and bottom edges of the
    // picture.
    for (int y = fromRow; y < picture.height(); ++y) {
        for (int x = fromColumn; x < picture.width(); ++x) {
            if (test(picture.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Runs of rows holding ink, right of the column, below the given row: the lines of text there.
int inkLines(const QImage& picture, int fromColumn, int fromRow)
{
    int lines = 0;
    bool inLine = false;
    for (int y = fromRow; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = fromColumn; x < picture.width() && !ink; ++x)
            ink = isInk(picture.pixelColor(x, y));
        // Counts where ink begins after a blank row, so the row pattern blank, ink, ink, blank,
        // ink gives 2. Lines whose ink touched without a blank row between them would count as
        // one.
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

// The one button serves as both the changed button and the held buttons, and the one point as both
// local and global position.
QMouseEvent mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return QMouseEvent(type, QPointF(at), QPointF(at), button, button, Qt::NoModifier);
}

}  // namespace

// The tests share one model and one delegate. The model is emptied before each test, while the
// delegate lives through the whole run.
class ProjectItemDelegateTest : public QObject {
    Q_OBJECT

    QStandardItemModel m_model;
    ProjectItemDelegate m_delegate;

    // The model takes ownership of the item. The index has to be fetched after the append, because
    // an item outside a model has no valid index.
    QModelIndex add(QStandardItem* item)
    {
        m_model.appendRow(item);
        return item->index();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so rows count from 0 again;
    // screenshot() relies on that when it addresses rows by number.
    void init() { m_model.clear(); }

    // 58-pixel row, 48 x 48 logo, check box: box 5 px from the left, logo 7 px right of the box and 5 px
    // down, text 60 px right of the box.
    void geometry()
    {
        const QStyleOptionViewItem option = rowOption();
        const QModelIndex index = add(project(QStringLiteral("Stone"), QStringLiteral("Grey")));
        const QImage picture = paintRow(m_delegate, index, option);
        const int boxRight = checkboxRight(option);

        // The text is near grey as well, so the bounds are cut down to the columns up to the box's
        // right edge.
        const QRect box = boundsOf(
                              picture, [](QColor c) { return c != QColor(Qt::white) && c.saturation() < 60; }, 0, 0)
                              .intersected(QRect(0, 0, boxRight + 1, picture.height()));
        QCOMPARE(box.left(), 5);
        const QRect logo = boundsOf(picture, isLogo);
        // With a box ending at column 20, the logo covers columns 27 to 74 and the text may begin
        // at 80 to 83.
        QCOMPARE(logo, QRect(boxRight + 7, 5, 48, 48));
        const QRect text = boundsOf(picture, isInk, logo.right() + 1);
        // The slack of 3 pixels is for the first letter, whose ink may start slightly right of
        // where its text is placed.
        QVERIFY2(text.left() >= boxRight + 60 && text.left() <= boxRight + 63, qPrintable(QString::number(text.left() - boxRight)));
    }

    // Without a logo a square as wide as the row stays empty before the text.
    void noLogo()
    {
        QStandardItem* item = project(QStringLiteral("Stone"), QStringLiteral("Grey"), false, false);
        item->setData(QVariant(), Qt::DecorationRole);
        const QImage picture = paintRow(m_delegate, add(item), rowOption());
        // The empty square's side is the row height of 58, and the same 3 pixels of slack apply.
        const QRect text = boundsOf(picture, isInk);
        QVERIFY2(text.left() >= 58 && text.left() <= 61, qPrintable(QString::number(text.left())));
    }

    // An installed row is faded and marked, unless it is checked or selected.
    void installed_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("faded");
        QTest::newRow("plain") << false << false << true;
        QTest::newRow("checked") << true << false << false;
        QTest::newRow("selected") << false << true << false;
    }
    void installed()
    {
        QFETCH(bool, checked);
        QFETCH(bool, selected);
        QFETCH(bool, faded);
        QStandardItem* item = project(QStringLiteral("Stone"), QStringLiteral("Grey"), true);
        item->setData(int(checked ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
        QStyleOptionViewItem option = rowOption();
        if (selected)
            option.state |= QStyle::State_Selected;
        const QImage picture = paintRow(m_delegate, add(item), option);
        // The logo starts 7 pixels right of the box, so this point lies 23 pixels inside it, at
        // half the row's height.
        const QColor logo = picture.pixelColor(checkboxRight(option) + 30, 29);
        // Fading means 40 % opacity over white: 200 * 0.4 + 255 * 0.6 = 233 and 30 * 0.4 + 255 *
        // 0.6 = 165, so the red becomes (233, 165, 165).
        const QColor expected =
            faded ? QColor(qRound(200 * 0.4 + 255 * 0.6), qRound(30 * 0.4 + 255 * 0.6), qRound(30 * 0.4 + 255 * 0.6)) : logoColour;
        QVERIFY2(qAbs(logo.red() - expected.red()) <= 2 && qAbs(logo.green() - expected.green()) <= 2,
                 qPrintable(logo.name() + " " + expected.name()));

        if (faded) {
            // The "[installed]" mark makes the title longer.
            QStandardItem* plain = project(QStringLiteral("Stone"), QStringLiteral("Grey"));
            const QImage plainPicture = paintRow(m_delegate, add(plain), rowOption());
            const int top = 0, titleBottom = 22;
            // Finds the rightmost non-white column in the title's rows. The limit of 235 is looser
            // than isInk() because faded text is pale. Column 70 may still lie on the logo, which
            // does no harm as the title reaches further right.
            auto titleRight = [top, titleBottom](const QImage& image) {
                int right = 0;
                for (int y = top; y < titleBottom; ++y)
                    for (int x = 70; x < image.width(); ++x)
                        if (image.pixelColor(x, y).lightness() < 235)
                            right = std::max(right, x);
                return right;
            };
            QVERIFY(titleRight(picture) > titleRight(plainPicture) + 30);
        }
    }

    // How much text there is, in lines of the text column, and how many lines are drawn.
    void descriptionLines_data()
    {
        // The fill is the text's length in column widths: 1.5 has to wrap onto a second line, and
        // 4.0 is more than two lines can hold.
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<double>("fill");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 80 << 0.3 << 1;
        QTest::newRow("exactly two") << 80 << 1.5 << 2;
        QTest::newRow("more, two shown") << 80 << 4.0 << 2;
        QTest::newRow("no room for two") << 40 << 4.0 << 1;
        QTest::newRow("empty") << 80 << 0.0 << 0;
    }
    void descriptionLines()
    {
        QFETCH(int, rowHeight);
        QFETCH(double, fill);
        QFETCH(int, lines);
        const QStyleOptionViewItem option = rowOption(rowHeight);
        const int textLeft = checkboxRight(option) + 60;
        QString description;
        // Adds words until the text is at least as wide as asked, so it can overshoot by up to one
        // word. A fill of 0.0 never enters the loop and leaves the description empty.
        while (option.fontMetrics.horizontalAdvance(description) < fill * (rowWidth - textLeft))
            description += QStringLiteral("word ");
        const QImage picture = paintRow(m_delegate, add(project(QStringLiteral("Stone"), description.trimmed())), option);
        // "Stone" has no descenders: its ink ends on the title's baseline.
        const int titleBaseline = QFontMetrics(QFont(option.font.family(), option.font.pointSize() + 2)).height();
        // Counting starts below the title's ink, so the title is not taken for a line of the
        // description.
        QCOMPARE(inkLines(picture, textLeft, titleBaseline + 1), lines);
    }

    // A release on the box is a click; the press before it and a double click are swallowed silently.
    void clicks()
    {
        const QStyleOptionViewItem option = rowOption();
        const QModelIndex index = add(project(QStringLiteral("Stone"), QStringLiteral("Grey")));
        QSignalSpy clicked(&m_delegate, &ProjectItemDelegate::checkboxClicked);
        // The middle of the box: if it ends at column 20, x is 5 + 15 / 2 = 12.
        const QPoint box(5 + (checkboxRight(option) - 5) / 2, 29);

        auto press = mouse(QEvent::MouseButtonPress, box);
        // A true result tells the caller that the event was handled.
        QVERIFY(m_delegate.editorEvent(&press, &m_model, option, index));
        auto release = mouse(QEvent::MouseButtonRelease, box);
        QVERIFY(m_delegate.editorEvent(&release, &m_model, option, index));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().value<QModelIndex>(), index);
        auto twice = mouse(QEvent::MouseButtonDblClick, box);
        QVERIFY(m_delegate.editorEvent(&twice, &m_model, option, index));
        auto right = mouse(QEvent::MouseButtonRelease, box, Qt::RightButton);
        QVERIFY(!m_delegate.editorEvent(&right, &m_model, option, index));
        auto elsewhere = mouse(QEvent::MouseButtonRelease, QPoint(200, 29));
        QVERIFY(!m_delegate.editorEvent(&elsewhere, &m_model, option, index));
        // Still the one signal from the left release: the double click, the right button and the
        // click beside the box added none.
        QCOMPARE(clicked.size(), 1);
        // The delegate just reports the click; the check state in the model is left for the
        // signal's receiver to change.
        QCOMPARE(m_model.data(index, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // Checked, installed and plain rows with long descriptions, in a list as the pages show them.
    void screenshot()
    {
        const QString longText = QStringLiteral(
            "A faithful take on the classic textures at twice the resolution, with connected glass, smoother stone and many "
            "small fixes for blocks that looked out of place, kept up to date with every release of the game.");
        add(project(QStringLiteral("Faithful 32x"), longText));
        m_model.item(0)->setData(int(Qt::Checked), Qt::CheckStateRole);
        add(project(QStringLiteral("Stay True"), longText, true));
        add(project(QStringLiteral("Fresh Animations"), QStringLiteral("Brings mobs to life.")));
        m_model.item(2)->setData(solidLogo(QColor(40, 120, 200)), Qt::DecorationRole);
        QListView view;
        view.setModel(&m_model);
        // The view does not take ownership of the delegate, and being local it is gone before the
        // delegate is.
        view.setItemDelegate(&m_delegate);
        view.setIconSize(QSize(48, 48));
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_model.item(row)->setData(QSize(0, 58), Qt::SizeHintRole);
        view.setCurrentIndex(m_model.index(2, 0));
        const QImage picture = TestSupport::grabToPng(&view, QStringLiteral("download-rows"), QSize(520, 200));
        // The corner pixel lies below the three rows, which take about 3 * 58 = 174 of the 200
        // pixels, so it stands for an empty area that the first row must differ from.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(0, 0, 520, 58), picture.pixelColor(519, 199)));
    }
};

QTEST_MAIN(ProjectItemDelegateTest)
#include "ProjectItemDelegateTest.moc"
