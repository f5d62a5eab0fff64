#pragma once

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QPointF>

#include <memory>

class QOpenGLShaderProgram;
class QOpenGLTexture;
class SkinModel;
class SkinProvider;

namespace opengl {
class BoxGeometry;
class Scene;
}  // namespace opengl

// The chessboard behind the preview: two shades of the base colour, lighter ones on a dark base and
// darker ones on a light base, in tiles of tileSize pixels.
QImage generateChessboardImage(int width, int height, int tileSize, const QColor& baseColour);

// The selected skin on a 3-D player model with its cape or elytra, over a chessboard: dragging with
// the left button turns the camera around the model, the wheel moves it nearer or farther.
class SkinOpenGLWindow : public QOpenGLWindow, protected QOpenGLFunctions {
    Q_OBJECT

public:
    SkinOpenGLWindow(SkinProvider* provider, QColor baseColour);
    ~SkinOpenGLWindow() override;

    // False when "<PROGRAM>_DISABLE_GLVULKAN" holds a value or no OpenGL context can be made.
    static bool hasOpenGL();

    // Before the window's OpenGL state exists these change nothing: it reads the provider then.
    void updateScene(SkinModel* skin);
    // A null image hides the cape.
    void updateCape(const QImage& cape);
    void setElytraVisible(bool visible);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void initShaders();
    // One program from a vertex shader and the shared fragment shader; a failing step closes the window.
    QOpenGLShaderProgram* makeProgram(const QString& vertexShader);
    void generateBackgroundTexture(int width, int height, int tileSize);
    void renderBackground();

    QOpenGLShaderProgram* m_modelProgram = nullptr;
    QOpenGLShaderProgram* m_backgroundProgram = nullptr;
    std::unique_ptr<opengl::Scene> m_scene;
    QMatrix4x4 m_projection;
    QPointF m_lastPosition;
    bool m_dragging = false;
    float m_distance = 48;
    float m_yaw = 90;
    float m_pitch = 0;
    bool m_firstFrame = true;
    std::unique_ptr<opengl::BoxGeometry> m_background;
    std::unique_ptr<QOpenGLTexture> m_backgroundTexture;
    QColor m_baseColour;
    SkinProvider* m_provider;
};
