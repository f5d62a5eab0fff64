#pragma once

#include "accounts/BoxGeometry.h"

#include <QImage>
#include <QList>
#include <QOpenGLFunctions>

#include <memory>

class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace opengl {

// The player model of the skin preview: base parts, arms of either width, their outer layers, a cape
// and the two wings of an elytra, textured from the skin and the cape. Building and drawing it need
// the preview's OpenGL context to be current.
class Scene : protected QOpenGLFunctions {
public:
    // The model's part lists, each in drawing order.
    enum class Parts { Base, ClassicArms, SlimArms, Outer, ClassicSleeves, SlimSleeves, Cape, Elytra };
    static QList<BoxSpec> parts(Parts which);

    Scene(const QImage& skin, bool slim, const QImage& cape);
    virtual ~Scene();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void setSkin(const QImage& skin);
    void setCape(const QImage& cape);
    void setMode(bool slim) { m_slim = slim; }
    void setCapeVisible(bool visible) { m_capeVisible = visible; }
    void setElytraVisible(bool visible) { m_elytraVisible = visible; }

    void draw(QOpenGLShaderProgram* program);

private:
    using Boxes = std::vector<std::unique_ptr<BoxGeometry>>;
    static Boxes build(Parts which);
    static void drawAll(const Boxes& boxes, QOpenGLShaderProgram* program);

    Boxes m_base;
    Boxes m_classicArms;
    Boxes m_slimArms;
    Boxes m_outer;
    Boxes m_classicSleeves;
    Boxes m_slimSleeves;
    Boxes m_cape;
    Boxes m_elytra;
    std::unique_ptr<QOpenGLTexture> m_skinTexture;
    std::unique_ptr<QOpenGLTexture> m_capeTexture;
    bool m_slim = false;
    bool m_capeVisible = false;
    bool m_elytraVisible = false;
};

}  // namespace opengl
