/*
 * Shows a skin on a player model in an OpenGL window. initializeGL builds the two shader programs,
 * the chessboard texture and the scene from what the provider has selected; resizeGL sets the
 * projection, and paintGL draws the background and then the model. The mouse handlers just change
 * yaw, pitch and distance and ask for a repaint, which works out the camera from them. Later skin
 * and cape changes go straight to the scene, with the context made current first.
 */
#include "accounts/SkinOpenGLWindow.h"

#include "accounts/BoxGeometry.h"
#include "accounts/Scene.h"
#include "accounts/SkinModel.h"
#include "accounts/SkinProvider.h"
#include "buildconfig/BuildConfig.h"
#include "utils/Rainbow.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QWheelEvent>

#include <cmath>

namespace {

// The camera looks at the middle of the model's height.
const QVector3D target(0, -8, 0);
// π / 180, which turns degrees into the radians std::cos and std::sin take.
constexpr float degrees = 0.017453292f;
constexpr float nearPlane = 15;
constexpr float closestDistance = 16;

}  // namespace

QImage generateChessboardImage(int width, int height, int tileSize, const QColor& baseColour)
{
    // A size of zero or less becomes 0, which gives a null image. tileSize is a divisor below and
    // must not be 0.
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB888);
    if (width <= 0 || height <= 0)
        return image;
    QColor first;
    QColor second;
    if (Rainbow::luma(baseColour) < 0.5) {
        first = Rainbow::lighten(baseColour, double(0.05f), 1.0);
        second = Rainbow::lighten(first, double(0.05f), 1.0);
    } else {
        first = Rainbow::darken(baseColour, double(0.45f), 1.0);
        second = Rainbow::darken(Rainbow::darken(baseColour, double(0.2f), 1.0), double(0.45f), 1.0);
    }
    // Tiles alternate by the parity of column plus row: with tileSize 1, pixel (1, 0) gives 1 and
    // the second shade, while (1, 1) gives 2 and the first.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, (x / tileSize + y / tileSize) % 2 ? second : first);
    return image;
}

SkinOpenGLWindow::SkinOpenGLWindow(SkinProvider* provider, QColor baseColour)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), m_baseColour(std::move(baseColour)), m_provider(provider)
{
    // The format has to be set before the window and its context are created; later changes would
    // not reach them.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    setFormat(format);
}

SkinOpenGLWindow::~SkinOpenGLWindow()
{
    // The buffers and textures belong to this window's context.
    makeCurrent();
    m_scene.reset();
    m_background.reset();
    if (m_backgroundTexture)
        m_backgroundTexture->destroy();
    m_backgroundTexture.reset();
    // Both are null if initializeGL never ran. They are children of the window, but QObject would
    // delete them only after this destructor, so they are deleted here while the context is
    // current.
    for (QOpenGLShaderProgram* program : {m_modelProgram, m_backgroundProgram}) {
        if (!program)
            continue;
        if (program->isLinked())
            program->release();
        program->removeAllShaders();
        delete program;
    }
    doneCurrent();
}

bool SkinOpenGLWindow::hasOpenGL()
{
    // Any non-empty value turns OpenGL off, even "0".
    if (!qEnvironmentVariableIsEmpty(qPrintable(BuildConfig.launcherEnvName + QStringLiteral("_DISABLE_GLVULKAN"))))
        return false;
    QOpenGLContext context;
    return context.create();
}

void SkinOpenGLWindow::mousePressEvent(QMouseEvent* event)
{
    m_lastPosition = event->position().toPoint();
    m_dragging = true;
}

void SkinOpenGLWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SkinOpenGLWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button ends the drag, which also covers a release this window did
    // not receive. Presses of other buttons set m_dragging too, so this test is what limits
    // turning to the left one.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    if (!m_dragging)
        return;
    const QPointF position = event->position().toPoint();
    const int dx = int(position.x() - m_lastPosition.x());
    const int dy = int(position.y() - m_lastPosition.y());
    // Half a degree per pixel: dragging 100 pixels to the right takes the yaw from 90 to 140. The
    // yaw is then brought back by one full turn when it leaves 0–360, so 370 becomes 10.
    m_yaw += float(dx) * 0.5f;
    m_pitch += float(dy) * 0.5f;
    if (m_yaw > 360)
        m_yaw -= 360;
    else if (m_yaw < 0)
        m_yaw += 360;
    m_lastPosition = position;
    update();
}

void SkinOpenGLWindow::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch has a delta of 120 and moves the camera by 1.2, from 48 to 46.8.
    m_distance = qMax(closestDistance, m_distance - float(event->angleDelta().y()) * 0.01f);
    update();
}

void SkinOpenGLWindow::initializeGL()
{
    // Must come first: the gl calls here and in paintGL go through the functions it resolves.
    initializeOpenGLFunctions();
    glClearColor(0, 0, 1, 1);
    initShaders();
    generateBackgroundTexture(32, 32, 1);

    QImage skin;
    QImage cape;
    bool slim = false;
    // With nothing selected the scene starts with null images and classic arms. An unknown cape id
    // likewise gives a null cape.
    if (SkinModel* selected = m_provider ? m_provider->getSelectedSkin() : nullptr) {
        skin = selected->getTexture();
        slim = selected->getModel() == SkinModel::SLIM;
        cape = m_provider->capes().value(selected->getCapeId());
    }
    m_scene = std::make_unique<opengl::Scene>(skin, slim, cape);
    m_background.reset(opengl::BoxGeometry::Plane());
    glEnable(GL_TEXTURE_2D);
}

QOpenGLShaderProgram* SkinOpenGLWindow::makeProgram(const QString& vertexShader)
{
    // close() does not leave the method: the remaining steps still run and the caller gets a
    // non-null program, owned by the window.
    auto* program = new QOpenGLShaderProgram(this);
    if (!program->addCacheableShaderFromSourceFile(QOpenGLShader::Vertex, vertexShader))
        close();
    if (!program->addCacheableShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shaders/fshader.glsl")))
        close();
    if (!program->link())
        close();
    if (!program->bind())
        close();
    return program;
}

void SkinOpenGLWindow::initShaders()
{
    m_modelProgram = makeProgram(QStringLiteral(":/shaders/vshader_skin_model.glsl"));
    m_backgroundProgram = makeProgram(QStringLiteral(":/shaders/vshader_skin_background.glsl"));
}

void SkinOpenGLWindow::generateBackgroundTexture(int width, int height, int tileSize)
{
    m_backgroundTexture = std::make_unique<QOpenGLTexture>(generateChessboardImage(width, height, tileSize, m_baseColour));
    // Each texel is one tile at the tile size used here, and nearest filtering keeps the tile
    // edges sharp when the texture is stretched.
    m_backgroundTexture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
}

void SkinOpenGLWindow::resizeGL(int width, int height)
{
    // The factor 2.414 is 1 / tan(22.5°), half the view angle; dividing it by the aspect for x
    // keeps the model's proportions. A height of 0 must not become a divisor.
    const double aspect = height == 0 ? double(width) : double(width) / double(height);
    // An infinite perspective of 45 degrees with its depth reversed: clip z is the near plane times w.
    m_projection = QMatrix4x4(float(2.414213562373095 / aspect), 0, 0, 0,  //
                              0, 2.4142136f, 0, 0,                         //
                              0, 0, 0, nearPlane,                          //
                              0, 0, -1, 0);
}

void SkinOpenGLWindow::paintGL()
{
    // width() and height() are in device-independent pixels but glViewport takes real ones: at a
    // ratio of 1.5, 400 becomes 600.
    const qreal ratio = devicePixelRatio();
    if (ratio != 1.0)
        glViewport(0, 0, qRound(width() * ratio), qRound(height() * ratio));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    m_backgroundProgram->bind();
    renderBackground();
    m_backgroundProgram->release();

    const float yaw = m_yaw * degrees;
    const float pitch = m_pitch * degrees;
    // A point on a sphere around target, whose y is the -8 here. The starting values, yaw 90,
    // pitch 0 and distance 48, put the eye at (0, -8, 48), looking straight along z.
    const QVector3D eye(m_distance * std::cos(pitch) * std::cos(yaw), m_distance * std::sin(pitch) - 8,
                        m_distance * std::cos(pitch) * std::sin(yaw));
    QMatrix4x4 view;
    view.lookAt(eye, target, QVector3D(0, 1, 0));

    m_modelProgram->bind();
    m_modelProgram->setUniformValue("mvp_matrix", m_projection * view);
    m_scene->draw(m_modelProgram);
    m_modelProgram->release();

    // The first frame can come before the window has its final size.
    if (m_firstFrame) {
        m_firstFrame = false;
        update();
    }
}

void SkinOpenGLWindow::renderBackground()
{
    // Without depth test and depth writes the background cannot hide the model drawn after it. The
    // mask must be switched on again, because glClear leaves the depth buffer alone while it is
    // off.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_backgroundTexture->bind();
    m_backgroundProgram->setUniformValue("texture", 0);
    m_background->draw(m_backgroundProgram);
    m_backgroundTexture->release();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void SkinOpenGLWindow::updateScene(SkinModel* skin)
{
    if (!skin || !m_scene)
        return;
    // This runs outside the paint callbacks, where the window's context need not be current.
    makeCurrent();
    m_scene->setMode(skin->getModel() == SkinModel::SLIM);
    m_scene->setSkin(skin->getTexture());
    update();
}

void SkinOpenGLWindow::updateCape(const QImage& cape)
{
    if (!m_scene)
        return;
    makeCurrent();
    // A null cape is hidden first and then still handed to the scene.
    m_scene->setCapeVisible(!cape.isNull());
    m_scene->setCape(cape);
    update();
}

void SkinOpenGLWindow::setElytraVisible(bool visible)
{
    if (m_scene)
        m_scene->setElytraVisible(visible);
}
