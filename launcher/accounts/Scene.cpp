/*
 * Turns box measurements into the geometry of a player model and draws it from two textures, one
 * for the body and one for the cape or the wings. The constructor builds both arm widths, the cape
 * and the elytra up front, so a later change of mode is only a flag that draw() reads. New images
 * go into the textures that already exist. Construction, texture updates, drawing and destruction
 * work on OpenGL objects, so the same context has to be current for them.
 */
#include "accounts/Scene.h"

#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace opengl {

namespace {

const QSize skinSize(64, 64);
const QSize capeSize(64, 32);

BoxSpec part(QVector3D size, QVector3D position, QPoint origin, QVector3D textureBox, QSize textureSize = skinSize)
{
    return {size, position, origin, textureBox, textureSize, QMatrix4x4()};
}

BoxSpec capeBox()
{
    BoxSpec cape = part({10, 16, 1}, {0, -8, 2.5f}, {0, 0}, {10, 16, 1}, capeSize);
    // Hanging a little away from the back.
    cape.model.rotate(10.8f, 1, 0, 0);
    cape.model.rotate(180, 0, 1, 0);
    return cape;
}

BoxSpec wing(bool mirrored)
{
    BoxSpec wing = part({12, 22, 4}, {0, -13, -2}, {22, 0}, {10, 20, 2}, capeSize);
    // Calls on a QMatrix4x4 multiply from the right, so the one made first acts last: the wing is
    // tilted, then mirrored in x. Scaling after the rotations would lean both wings to the same
    // side.
    if (mirrored)
        wing.model.scale(-1, 1, 1);
    wing.model.rotate(15, 1, 0, 0);
    wing.model.rotate(15, 0, 0, 1);
    wing.model.rotate(1, 1, 0, 0);
    return wing;
}

// Without an image the texture stays empty until it is given one.
std::unique_ptr<QOpenGLTexture> textureOf(const QImage& image)
{
    if (image.isNull())
        return std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    // OpenGL takes the first row of a texture as its bottom one, so the image is flipped
    // vertically; setSkin() and setCape() flip theirs to match.
    auto texture = std::make_unique<QOpenGLTexture>(image.mirrored());
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
    return texture;
}

}  // namespace

QList<BoxSpec> Scene::parts(Parts which)
{
    switch (which) {
        case Parts::Base:
            return {part({8, 8, 8}, {0, 4, 0}, {0, 0}, {8, 8, 8}), part({8, 12, 4}, {0, -6, 0}, {16, 16}, {8, 12, 4}),
                    part({4, 12, 4}, {-1.9f, -18, -0.1f}, {0, 16}, {4, 12, 4}), part({4, 12, 4}, {1.9f, -18, -0.1f}, {16, 48}, {4, 12, 4})};
        case Parts::Outer:
            // The layer's boxes are larger than the base parts at the same positions, so their
            // faces do not coincide, while the texture box keeps the base size. The head is 9 wide
            // over 8 and stands out by 0.5 on either side.
            return {part({9, 9, 9}, {0, 4, 0}, {32, 0}, {8, 8, 8}), part({8.5f, 12.5f, 4.5f}, {0, -6, 0}, {16, 32}, {8, 12, 4}),
                    part({4.5f, 12.5f, 4.5f}, {-1.9f, -18, -0.1f}, {0, 32}, {4, 12, 4}),
                    part({4.5f, 12.5f, 4.5f}, {1.9f, -18, -0.1f}, {0, 48}, {4, 12, 4})};
        case Parts::ClassicArms:
            return {part({4, 12, 4}, {-6, -6, 0}, {40, 16}, {4, 12, 4}), part({4, 12, 4}, {6, -6, 0}, {32, 48}, {4, 12, 4})};
        case Parts::ClassicSleeves:
            return {part({4.5f, 12.5f, 4.5f}, {-6, -6, 0}, {40, 32}, {4, 12, 4}),
                    part({4.5f, 12.5f, 4.5f}, {6, -6, 0}, {48, 48}, {4, 12, 4})};
        case Parts::SlimArms:
            // Both arm widths touch the body, whose half width is 4: a slim arm has its inner side
            // at 5.5 - 1.5 = 4, a classic one at 6 - 2 = 4.
            return {part({3, 12, 4}, {-5.5f, -6, 0}, {40, 16}, {3, 12, 4}), part({3, 12, 4}, {5.5f, -6, 0}, {32, 48}, {3, 12, 4})};
        case Parts::SlimSleeves:
            return {part({3.5f, 12.5f, 4.5f}, {-5.5f, -6, 0}, {40, 32}, {3, 12, 4}),
                    part({3.5f, 12.5f, 4.5f}, {5.5f, -6, 0}, {48, 48}, {3, 12, 4})};
        case Parts::Cape:
            return {capeBox()};
        case Parts::Elytra:
            return {wing(false), wing(true)};
    }
    return {};
}

Scene::Boxes Scene::build(Parts which)
{
    Boxes boxes;
    for (const BoxSpec& spec : parts(which))
        boxes.push_back(std::make_unique<BoxGeometry>(spec));
    return boxes;
}

Scene::Scene(const QImage& skin, bool slim, const QImage& cape)
    : m_base(build(Parts::Base)),
      m_classicArms(build(Parts::ClassicArms)),
      m_slimArms(build(Parts::SlimArms)),
      m_outer(build(Parts::Outer)),
      m_classicSleeves(build(Parts::ClassicSleeves)),
      m_slimSleeves(build(Parts::SlimSleeves)),
      m_cape(build(Parts::Cape)),
      m_elytra(build(Parts::Elytra)),
      m_skinTexture(textureOf(skin)),
      m_capeTexture(textureOf(cape)),
      m_slim(slim),
      m_capeVisible(!cape.isNull())
{
    initializeOpenGLFunctions();
}

Scene::~Scene()
{
    m_skinTexture->destroy();
    m_capeTexture->destroy();
}

void Scene::setSkin(const QImage& skin)
{
    updateTexture(m_skinTexture.get(), skin.mirrored());
}

void Scene::setCape(const QImage& cape)
{
    updateTexture(m_capeTexture.get(), cape.mirrored());
}

void Scene::drawAll(const Boxes& boxes, QOpenGLShaderProgram* program)
{
    for (const auto& box : boxes)
        box->draw(program);
}

void Scene::draw(QOpenGLShaderProgram* program)
{
    m_skinTexture->bind();
    program->setUniformValue("texture", 0);
    // Outer layers follow the parts they enclose, so a see-through texel has the part behind it
    // already drawn.
    drawAll(m_base, program);
    drawAll(m_slim ? m_slimArms : m_classicArms, program);
    drawAll(m_outer, program);
    drawAll(m_slim ? m_slimSleeves : m_classicSleeves, program);
    m_skinTexture->release();
    // The cape and the wings share one texture, so this flag hides both.
    if (!m_capeVisible)
        return;
    m_capeTexture->bind();
    program->setUniformValue("texture", 0);
    drawAll(m_elytraVisible ? m_elytra : m_cape, program);
    m_capeTexture->release();
}

}  // namespace opengl
