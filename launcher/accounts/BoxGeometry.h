#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QPoint>
#include <QSize>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

class QImage;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace opengl {

// One vertex as the shaders read it: "a_position" at byte 0, "a_texcoord" at byte 16.
struct VertexData {
    QVector4D position;
    QVector2D texCoord;
};
static_assert(sizeof(VertexData) == 24);

// A box of the player model and where its texture lies in the skin, in model units (skin pixels,
// y up, the player facing +z) and texture pixels. The texture box may be smaller than the box: the
// outer layers are a little larger than the parts they cover.
struct BoxSpec {
    QVector3D size;
    QVector3D position;
    QPoint textureOrigin;
    QVector3D textureBox;
    QSize textureSize;
    QMatrix4x4 model;
};

// The 24 texture coordinates of a box whose faces are unfolded in the texture from (u, v), in the
// order of the unit cube's vertices; upside down, as the textures are uploaded.
QList<QVector2D> getCubeUVs(float u, float v, float width, float height, float depth, float textureWidth, float textureHeight);
QList<QVector4D> transformVectors(const QMatrix4x4& matrix, const QList<QVector4D>& vectors);
// Gives the texture the image, with mipmaps and sharp pixels; nothing for a null texture or image.
void updateTexture(QOpenGLTexture* texture, const QImage& image);

// One textured box in buffers of the current OpenGL context, drawn as a triangle strip.
class BoxGeometry : protected QOpenGLFunctions {
public:
    explicit BoxGeometry(const BoxSpec& spec);
    virtual ~BoxGeometry();

    BoxGeometry(const BoxGeometry&) = delete;
    BoxGeometry& operator=(const BoxGeometry&) = delete;

    // The plane that fills the viewport, for the background.
    static BoxGeometry* Plane();
    // The box's vertices: the unit cube moved to the position and sized, with the texture coordinates.
    static QList<VertexData> vertices(const BoxSpec& spec);

    void draw(QOpenGLShaderProgram* program);

private:
    BoxGeometry(const QList<VertexData>& vertices, const QList<quint16>& indices, const QMatrix4x4& model);

    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
    QMatrix4x4 m_model;
    int m_indexCount = 0;
};

}  // namespace opengl
