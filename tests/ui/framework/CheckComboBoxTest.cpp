/*
 * Drives a CheckComboBox with clicks, keys and a wheel turn, and compares the checked texts, the
 * signal that reports them and the text the closed box paints. The painted text is not asked of
 * the box but caught by a proxy style on its way to the painter. The tests share a source model of
 * five versions, refilled before each one. One text stands in it twice, because a check state
 * belongs to a text and not to a row.
 */
#include "ui/framework/CheckComboBox.h"

#include "Screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Keeps the text that the closed box last drew.
class LabelStyle : public QProxyStyle {
public:
    // A fixed base style keeps the painting independent of the platform's own style.
    LabelStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        if (element == CE_ComboBoxLabel)
            drawn = static_cast<const QStyleOptionComboBox*>(option)->currentText;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const in QStyle, yet has to record what it was given.
    mutable QString drawn;
};

}  // namespace

class CheckComboBoxTest : public QObject {
    Q_OBJECT

    LabelStyle m_style;
    QStringListModel m_versions;
    // Declared after the style and the model, so that it is destroyed before both: it uses them
    // through plain pointers.
    std::unique_ptr<CheckComboBox> m_box;

    QString paintedText()
    {
        // If the repaint draws no label, this marker comes back instead of the text of an earlier
        // paint.
        m_style.drawn = QStringLiteral("(not painted)");
        // repaint() paints before it returns, where update() would only schedule it and leave the
        // marker in place.
        m_box->repaint();
        return m_style.drawn;
    }

    void clickEntry(int row)
    {
        // An item view takes its mouse events on the viewport, and visualRect() answers in
        // viewport coordinates, so both must go together.
        QAbstractItemView* list = m_box->view();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void init()
    {
        // "1.20.1" stands in rows 1 and 3 on purpose: equalTextsShareOneState checks one and looks
        // at the other.
        m_versions.setStringList({"1.20.4", "1.20.1", "1.19.4", "1.20.1", "1.18.2"});
        m_box = std::make_unique<CheckComboBox>();
        // QWidget::setStyle takes no ownership; the style stays a member of the test.
        m_box->setStyle(&m_style);
        m_box->setSourceModel(&m_versions);
        m_box->setDefaultText(QStringLiteral("All versions"));
        m_box->resize(240, m_box->sizeHint().height());
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    }
    void cleanup() { m_box.reset(); }

    void clickedEntriesShowInOrderWhileThePopupStaysOpen()
    {
        QCOMPARE(paintedText(), QStringLiteral("All versions"));
        QSignalSpy changed(m_box.get(), &CheckComboBox::checkedItemsChanged);
        m_box->showPopup();
        QTRY_VERIFY(m_box->view()->isVisible());
        clickEntry(1);
        clickEntry(2);
        // A plain combo box closes its popup on the first click on an entry; here it has to stay
        // open for further ones.
        QVERIFY(m_box->view()->isVisible());
        QCOMPARE(m_box->checkedItems(), QStringList({"1.20.1", "1.19.4"}));
        // The signal carries the whole list of checked texts, not just the entry that changed.
        QCOMPARE(changed.last().at(0).toStringList(), QStringList({"1.20.1", "1.19.4"}));

        // Return closes the popup and leaves the checks as the clicks made them.
        QTest::keyClick(m_box->view(), Qt::Key_Return);
        QTRY_VERIFY(!m_box->view()->isVisible());
        QCOMPARE(paintedText(), QStringLiteral("1.20.1, 1.19.4"));

        m_box->setSeparator(QStringLiteral(" | "));
        // Row 1 is "1.20.1", so one text remains and the new separator has nothing to separate.
        m_box->setItemCheckState(1, Qt::Unchecked);
        QCOMPARE(paintedText(), QStringLiteral("1.19.4"));
    }

    void escapeClosesThePopupAfterAClick()
    {
        m_box->showPopup();
        QTRY_VERIFY(m_box->view()->isVisible());
        clickEntry(0);
        QTest::keyClick(m_box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!m_box->view()->isVisible());
        // Escape does not undo the click made before it: the check stays.
        QCOMPARE(m_box->checkedItems(), QStringList({"1.20.4"}));
    }

    void equalTextsShareOneState()
    {
        m_box->setItemCheckState(3, Qt::Checked);
        QCOMPARE(m_box->itemCheckState(1), Qt::Checked);
        // Two rows show checked, but their common text is listed once.
        QCOMPARE(m_box->checkedItems(), QStringList({"1.20.1"}));
        m_box->setItemCheckState(1, Qt::Unchecked);
        QCOMPARE(m_box->itemCheckState(3), Qt::Unchecked);
    }

    void setCheckedItemsSkipsUnknownTexts()
    {
        // The unknown "0.0" is dropped and the second "1.18.2" adds nothing. The result keeps the
        // order given here, not the model's, where "1.20.4" comes first.
        m_box->setCheckedItems({"1.18.2", "0.0", "1.20.4", "1.18.2"});
        QCOMPARE(m_box->checkedItems(), QStringList({"1.18.2", "1.20.4"}));
    }

    // A checked text outlives its entry, and its entry shows checked when it comes back.
    void aRemovedEntryStaysChecked()
    {
        m_box->setCheckedItems({"1.18.2"});
        QSignalSpy changed(m_box.get(), &CheckComboBox::checkedItemsChanged);
        m_versions.removeRows(4, 1);
        // The removal is reported once although the list of checked texts is the same before and
        // after.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_box->checkedItems(), QStringList({"1.18.2"}));
        // The new row starts without a text and gets it from setData, so its state has to be
        // looked up again when the data changes.
        m_versions.insertRows(0, 1);
        m_versions.setData(m_versions.index(0), QStringLiteral("1.18.2"));
        QCOMPARE(m_box->itemCheckState(0), Qt::Checked);
    }

    void arrowsOpenThePopupAndTheWheelChangesNothing()
    {
        // Row 2 is in the middle: a step up or down would be possible and would show in
        // currentIndex().
        m_box->setCurrentIndex(2);
        QTest::keyClick(m_box.get(), Qt::Key_Down);
        QTRY_VERIFY(m_box->view()->isVisible());
        QCOMPARE(m_box->currentIndex(), 2);
        QTest::keyClick(m_box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!m_box->view()->isVisible());
        QTest::keyClick(m_box.get(), Qt::Key_Up);
        QTRY_VERIFY(m_box->view()->isVisible());
        QCOMPARE(m_box->currentIndex(), 2);
        m_box->hidePopup();
        QTRY_VERIFY(!m_box->view()->isVisible());

        const QPointF centre = QRectF(m_box->rect()).center();
        // An angle of -120 is one notch towards the user, which moves a plain combo box on to its
        // next entry.
        QWheelEvent wheel(centre, m_box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(m_box.get(), &wheel);
        QCOMPARE(m_box->currentIndex(), 2);
    }

    void withoutASourceNothingIsChecked()
    {
        CheckComboBox box;
        QVERIFY(box.checkedItems().isEmpty());
    }

    void screenshot()
    {
        m_box->setCheckedItems({"1.20.1", "1.19.4"});
        m_box->showPopup();
        QTRY_VERIFY(m_box->view()->isVisible());
        // The view sits inside the popup's container, so the picture is taken of the view's
        // window, frame included.
        QWidget* popup = m_box->view()->window();
        // The popup is a window of its own: the picture puts it under the closed box.
        const QPixmap closed = m_box->grab();
        const QPixmap open = popup->grab();
        QPixmap both(qMax(closed.width(), open.width()), closed.height() + open.height());
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, closed);
        painter.drawPixmap(0, closed.height(), open);
        painter.end();
        QLabel shown;
        shown.setPixmap(both);
        const QImage picture = TestSupport::grabToPng(&shown, QStringLiteral("check-combo-box-open"), both.size());
        // Looks only at the lower part, where the popup was drawn over the white fill, so the
        // closed box above cannot make the check pass.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(QPoint(0, closed.height()), open.size()), Qt::white));
    }
};

QTEST_MAIN(CheckComboBoxTest)
#include "CheckComboBoxTest.moc"
