// The glass theme as it is applied: its style, its sheet and the images the sheet names.

#include "themes/VitrelQuorTheme.h"

#include "themes/QuorGlassStyle.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>

namespace {

// Rows of the picture that hold dark ink, such as the strokes of dark text on a light ground.
int inkedRows(const QImage& picture)
{
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 110) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The text in the widget's font and the glass text colour on white, as it shows when nothing cuts it.
QImage wholeText(const QWidget* widget, const QString& text)
{
    QImage picture(300, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(widget->font());
    painter.setPen(QColor(0x0c2b44));
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

}  // namespace

class VitrelQuorThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identity()
    {
        VitrelQuorTheme glass;
        QCOMPARE(glass.id(), QStringLiteral("vitrel_quor"));
        QCOMPARE(glass.name(), QStringLiteral("Vitrel Quor"));
        QCOMPARE(glass.tooltip(), QStringLiteral("Glossy sky-blue and emerald glass theme inspired by the classic Vitrel Quor aesthetic."));
        QCOMPARE(glass.qtTheme(), QStringLiteral("Fusion"));
        QVERIFY(glass.hasStyleSheet());
    }

    void applyInstallsTheGlassStyleAndSheet()
    {
        VitrelQuorTheme glass;
        glass.apply(false);
        QCOMPARE(qApp->styleSheet().size(), 18340);
        QCOMPARE(qApp->styleSheet(), glass.appStyleSheet());
        QVERIFY(glass.appStyleSheet().startsWith(QStringLiteral("/*")));
        QVERIFY(glass.appStyleSheet().contains(QStringLiteral("QSplitter::handle:hover {\n    background: #2AA9EB;\n}")));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xe4f4fc));
        QPushButton button;
        button.ensurePolished();
        // Polished by the glass style: hover events reach the button.
        QVERIFY(button.testAttribute(Qt::WA_Hover));
    }

    // The sheet colours the text of every widget; a disabled one still looks disabled.
    void disabledControlsShowFadedText()
    {
        VitrelQuorTheme().apply(false);
        const auto darkestOf = [](QWidget* widget) {
            widget->resize(160, 32);
            widget->show();
            const QImage picture = widget->grab().toImage();
            int darkest = 255 * 3;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    darkest = std::min(darkest, pixel.red() + pixel.green() + pixel.blue());
                }
            return darkest;
        };
        QLineEdit enabled(QStringLiteral("MMMMMM"));
        QLineEdit disabled(QStringLiteral("MMMMMM"));
        disabled.setEnabled(false);
        QVERIFY(darkestOf(&disabled) > darkestOf(&enabled) + 150);
        QCheckBox checkEnabled(QStringLiteral("MMMMMM"));
        QCheckBox checkDisabled(QStringLiteral("MMMMMM"));
        checkDisabled.setEnabled(false);
        QVERIFY(darkestOf(&checkDisabled) > darkestOf(&checkEnabled) + 150);
    }

    // The white text of a dialog's default button (a wizard's Finish) stands out from its gel.
    void defaultButtonTextReads()
    {
        VitrelQuorTheme().apply(false);
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        auto* finish = new QPushButton(QStringLiteral("Finish"), &dialog);
        layout->addWidget(finish);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        finish->setDefault(true);
        const QImage picture = finish->grab().toImage();
        // Just above the middle, where the upper half of the letters stands.
        const QColor gel = picture.pixelColor(6, picture.height() / 2 - 2);
        const auto luminance = [](const QColor& color) {
            const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
        };
        const double contrast = 1.05 / (luminance(gel) + 0.05);
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1 on %2").arg(contrast).arg(gel.name())));
    }

    // In a row of a list or tree, an editor opened on it and a narrow browse button keep their text whole.
    void controlsInRowsShowTheirText_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("editor") << false;
        QTest::newRow("browse button") << true;
    }
    void controlsInRowsShowTheirText()
    {
        QFETCH(bool, button);
        VitrelQuorTheme().apply(false);
        QTreeWidget tree;
        tree.setColumnCount(3);
        auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("name"), QStringLiteral("value")});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        tree.resize(500, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QWidget* control = nullptr;
        QString text;
        if (button) {
            auto* browse = new QPushButton(QStringLiteral("..."));
            browse->setFixedWidth(30);
            tree.setItemWidget(row, 2, browse);
            control = browse;
            text = browse->text();
        } else {
            tree.setCurrentItem(row);
            tree.editItem(row, 0);
            auto* edit = tree.viewport()->findChild<QLineEdit*>();
            QVERIFY(edit);
            edit->setText(QStringLiteral("JAVA_TOOL_OPTIONS"));
            control = edit;
            text = edit->text();
        }
        QApplication::processEvents();
        QVERIFY(inkedRows(control->grab().toImage()) >= inkedRows(wholeText(control, text)));
    }

    // A menu marks its checked entries, those with an icon (the default account) and those without.
    void checkedMenuEntriesAreMarked()
    {
        VitrelQuorTheme().apply(false);
        QPixmap face(16, 16);
        face.fill(QColor(0x6b4a2b));
        const auto entryPicture = [&](bool withIcon, bool checked) {
            QMenu menu;
            QAction* entry = withIcon ? menu.addAction(QIcon(face), QStringLiteral("Steve")) : menu.addAction(QStringLiteral("Steve"));
            entry->setCheckable(true);
            entry->setChecked(checked);
            menu.popup(QPoint(0, 0));
            QApplication::processEvents();
            return menu.grab(menu.actionGeometry(entry)).toImage();
        };
        QVERIFY(entryPicture(true, true) != entryPicture(true, false));
        QVERIFY(entryPicture(false, true) != entryPicture(false, false));
    }

    void sheetImagesLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("down") << ":/quor_arrow_down.svg" << QSize(12, 12);
        QTest::newRow("up") << ":/quor_arrow_up.svg" << QSize(12, 12);
        QTest::newRow("right") << ":/quor_arrow_right.svg" << QSize(12, 12);
        QTest::newRow("check") << ":/quor_check.svg" << QSize(16, 16);
        QTest::newRow("indeterminate") << ":/quor_indeterminate.svg" << QSize(16, 16);
        QTest::newRow("radio dot") << ":/quor_radio_dot.svg" << QSize(16, 16);
    }
    void sheetImagesLoad()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QCOMPARE(image.size(), size);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY(painted > 4);
    }
};

QTEST_MAIN(VitrelQuorThemeTest)
#include "VitrelQuorThemeTest.moc"
