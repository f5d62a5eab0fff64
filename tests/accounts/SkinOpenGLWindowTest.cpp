/*
 * Checks when the 3D skin preview may run, the colours of its chessboard background, and what it
 * draws in a real window. FixedSkins provides a skin and cape in plain colours, so a pixel of a
 * grabbed frame tells which part of the player is seen. The window works on a pointer to that
 * provider, which therefore has to live longer than the window. The rendering test is skipped
 * where no OpenGL context can be made.
 */
#include "accounts/SkinOpenGLWindow.h"

#include "accounts/SkinModel.h"
#include "accounts/SkinProvider.h"
#include "buildconfig/BuildConfig.h"
#include "utils/Rainbow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A skin with a red head front under a transparent hat and blue elsewhere, and a green cape.
class FixedSkins : public SkinProvider {
public:
    FixedSkins()
    {
        QImage texture(64, 64, QImage::Format_ARGB32);
        texture.fill(Qt::blue);
        QPainter painter(&texture);
        painter.fillRect(8, 8, 8, 8, Qt::red);
        // The default mode would blend transparent over blue and leave the blue in place; Source
        // replaces the pixels, alpha included.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(32, 0, 32, 16, Qt::transparent);
        painter.end();
        // The model is built from a path, so the finished picture has to be on disk first.
        texture.save(m_dir.filePath(QStringLiteral("red.png")));
        m_skin = SkinModel(m_dir.filePath(QStringLiteral("red.png")));
        m_skin.setCapeId(QStringLiteral("green"));
        QImage cape(64, 32, QImage::Format_ARGB32);
        cape.fill(Qt::green);
        // The key equals the cape id set on the skin, which is how the cape picture is found for
        // it.
        m_capes.insert(QStringLiteral("green"), cape);
    }

    SkinModel* getSelectedSkin() override { return &m_skin; }
    QHash<QString, QImage> capes() override { return m_capes; }

private:
    // Declared first, so it exists before the other members and is removed after them.
    QTemporaryDir m_dir;
    SkinModel m_skin;
    QHash<QString, QImage> m_capes;
};

QByteArray disablingVariable()
{
    return (BuildConfig.launcherEnvName + QStringLiteral("_DISABLE_GLVULKAN")).toUtf8();
}

}  // namespace

class SkinOpenGLWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, even a failed one, so a value left in the environment can't switch off
    // the preview for the next.
    void cleanup() { qunsetenv(disablingVariable().constData()); }

    void theVariableDisablesThePreview()
    {
        QCOMPARE(disablingVariable(), QByteArray("QUORLAUNCHER_DISABLE_GLVULKAN"));
        qputenv(disablingVariable().constData(), "1");
        QVERIFY(!SkinOpenGLWindow::hasOpenGL());
        // An empty value disables nothing: the answer is whether a context can be made.
        qputenv(disablingVariable().constData(), "");
        // The expected answer depends on the machine, so the test tries to make a context itself
        // and compares the outcomes.
        QOpenGLContext context;
        QCOMPARE(SkinOpenGLWindow::hasOpenGL(), context.create());
    }

    // Two lighter shades on a dark base, two darker ones on a light base, alternating by tile.
    void chessboard_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("lighter");
        QTest::newRow("dark") << QColor(30, 30, 40) << true;
        QTest::newRow("light") << QColor(240, 240, 240) << false;
    }
    void chessboard()
    {
        QFETCH(QColor, base);
        QFETCH(bool, lighter);
        // With tiles of 2 pixels, (0, 0) and (1, 1) share a tile, (2, 0) and (0, 2) are its
        // neighbours of the other shade, and (2, 2) is back at the first.
        const QImage board = generateChessboardImage(4, 4, 2, base);
        QCOMPARE(board.size(), QSize(4, 4));
        QCOMPARE(board.format(), QImage::Format_RGB888);
        const QColor first = board.pixelColor(0, 0);
        const QColor second = board.pixelColor(2, 0);
        QVERIFY(first != second);
        QCOMPARE(board.pixelColor(1, 1), first);
        QCOMPARE(board.pixelColor(0, 2), second);
        QCOMPARE(board.pixelColor(2, 2), first);
        for (const QColor& shade : {first, second})
            QCOMPARE(Rainbow::luma(shade) > Rainbow::luma(base), lighter);
        // A width of zero gives a null image.
        QVERIFY(generateChessboardImage(0, 4, 1, base).isNull());
    }

    // One frame into an offscreen surface: the chessboard around the player, the red face in the middle.
    void rendersTheSkin()
    {
        QOpenGLContext probe;
        if (!probe.create())
            QSKIP("No OpenGL context can be made on this platform; the preview falls back to the flat picture");
        // Declared before the window, so it is destroyed after it and the window's pointer stays
        // valid.
        FixedSkins skins;
        SkinOpenGLWindow window(&skins, QColor(30, 30, 40));
        window.resize(200, 300);
        QSignalSpy swapped(&window, &QOpenGLWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(swapped.size() >= 2);
        const QImage frame = window.grabFramebuffer();
        QVERIFY(!frame.isNull());
        // QImage::save() doesn't create missing folders. The pictures are for looking at; whether
        // saving worked is not checked.
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
        frame.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/skin-preview-3d.png"));
        const QColor corner = frame.pixelColor(2, 2);
        QVERIFY2(corner != QColor(0, 0, 255), "the background is the chessboard, not the clear colour");
        // The camera looks at the player's middle; the head front is in the upper half, in the middle.
        bool faceSeen = false;
        // Walks down the middle column to half the height and stops at the first red pixel. The
        // limits leave room for slight colour changes in drawing, and the face shows only if the
        // transparent hat in front of it doesn't hide it.
        for (int y = 0; y < frame.height() / 2 && !faceSeen; ++y) {
            const QColor pixel = frame.pixelColor(frame.width() / 2, y);
            faceSeen = pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
        QVERIFY(faceSeen);

        // Dragged half a turn the camera looks at the back, where the green cape hangs.
        swapped.clear();
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 150));
        // Built by hand so that it reports the left button as held, while no button changes during
        // a move. From x = 10 to 370 are 360 pixels for half a turn, so one pixel turns the camera
        // by half a degree; the end point may lie outside the 200 pixel wide window.
        QMouseEvent drag(QEvent::MouseMove, QPointF(370, 150), window.mapToGlobal(QPointF(370, 150)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drag);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(370, 150));
        // The drag has to cause a new frame by itself; the grab below should show the turned
        // camera.
        QVERIFY(swapped.wait());
        const QImage back = window.grabFramebuffer();
        back.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/skin-preview-3d-back.png"));
        const QColor middle = back.pixelColor(back.width() / 2, back.height() / 2);
        QVERIFY2(middle.green() > 200 && middle.red() < 60 && middle.blue() < 60, qPrintable(middle.name()));
    }
};

QTEST_MAIN(SkinOpenGLWindowTest)
#include "SkinOpenGLWindowTest.moc"
