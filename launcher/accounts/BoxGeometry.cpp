/*
 * Turns box descriptions into vertex and index buffers and draws them with a shader program. The
 * public constructor calls vertices(), which pairs the scaled and moved unit cube with the
 * coordinates from getCubeUVs(), and passes the result to the private constructor for upload.
 * Plane() takes the same upload path with ready-made corners. Construction and drawing need a
 * current OpenGL context. draw() binds its own buffers but neither the program nor a texture, so
 * the caller binds those first.
 */
#include "accounts/BoxGeometry.h"

#include <QImage>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace opengl {

namespace {

// Four vertices a face: front (+z), +x, back (-z), -x, bottom (-y), top (+y).
const QList<QVector4D> unitCube = {
    {-0.5f, -0.5f, 0.5f, 1.0f},  {0.5f, -0.5f, 0.5f, 1.0f},   {-0.5f, 0.5f, 0.5f, 1.0f},  {0.5f, 0.5f, 0.5f, 1.0f},
    {0.5f, -0.5f, 0.5f, 1.0f},   {0.5f, -0.5f, -0.5f, 1.0f},  {0.5f, 0.5f, 0.5f, 1.0f},   {0.5f, 0.5f, -0.5f, 1.0f},
    {0.5f, -0.5f, -0.5f, 1.0f},  {-0.5f, -0.5f, -0.5f, 1.0f}, {0.5f, 0.5f, -0.5f, 1.0f},  {-0.5f, 0.5f, -0.5f, 1.0f},
    {-0.5f, -0.5f, -0.5f, 1.0f}, {-0.5f, -0.5f, 0.5f, 1.0f},  {-0.5f, 0.5f, -0.5f, 1.0f}, {-0.5f, 0.5f, 0.5f, 1.0f},
    {-0.5f, -0.5f, -0.5f, 1.0f}, {0.5f, -0.5f, -0.5f, 1.0f},  {-0.5f, -0.5f, 0.5f, 1.0f}, {0.5f, -0.5f, 0.5f, 1.0f},
    {-0.5f, 0.5f, 0.5f, 1.0f},   {0.5f, 0.5f, 0.5f, 1.0f},    {-0.5f, 0.5f, -0.5f, 1.0f}, {0.5f, 0.5f, -0.5f, 1.0f},
};

// One strip over all six faces, joined by repeated indices.
const QList<quint16> cubeIndices = {0,  1,  2,  3,  3,  4,  4,  5,  6,  7,  7,  8,  8,  9,  10, 11, 11,
                                    12, 12, 13, 14, 15, 15, 16, 16, 17, 18, 19, 19, 20, 20, 21, 22, 23};

// The corners span -1 to 1 in x and y, and Plane() gives them an identity model matrix. The
// texture's (0, 0) lies at the lower left.
const QList<VertexData> planeVertices = {
    {{-1.0f, -1.0f, -0.5f, 1.0f}, {0.0f, 0.0f}},
    {{1.0f, -1.0f, -0.5f, 1.0f}, {1.0f, 0.0f}},
    {{-1.0f, 1.0f, -0.5f, 1.0f}, {0.0f, 1.0f}},
    {{1.0f, 1.0f, -0.5f, 1.0f}, {1.0f, 1.0f}},
};
// The strip needs only 0, 1, 2, 3; the repeated 3 adds a triangle without area, which draws
// nothing.
const QList<quint16> planeIndices = {0, 1, 2, 3, 3};

}  // namespace

QList<QVector2D> getCubeUVs(float u, float v, float width, float height, float depth, float textureWidth, float textureHeight)
{
    struct Face {
        float x0, x1, y0, y1;
    };
    // The rows follow the face order of the unit cube, because vertices() pairs both lists by
    // index. Top and bottom lie in the upper strip, depth pixels high, and the four sides below
    // it. An 8x8x8 box at (0, 0) has its front at x 8 to 16 and y 8 to 16.
    const Face faces[6] = {
        {u + depth, u + depth + width, v + depth, v + depth + height},                      // front
        {u + depth + width, u + 2 * depth + width, v + depth, v + depth + height},          // +x
        {u + 2 * depth + width, u + 2 * depth + 2 * width, v + depth, v + depth + height},  // back
        {u, u + depth, v + depth, v + depth + height},                                      // -x
        {u + depth + width, u + depth + 2 * width, v, v + depth},                           // bottom
        {u + depth, u + depth + width, v, v + depth},                                       // top
    };
    // Image rows count downwards and texture coordinates upwards, hence the 1 minus. In a 64x64
    // texture, pixel (8, 16) becomes (0.125, 0.75).
    auto corner = [&](float x, float y) { return QVector2D(x / textureWidth, 1.0f - y / textureHeight); };
    QList<QVector2D> uvs;
    uvs.reserve(24);
    for (int i = 0; i < 6; ++i) {
        const Face& f = faces[i];
        // The bottom face's first two vertices are its back edge, which belongs to the upper row
        // of its texture area. The first two vertices of the other faces belong to the lower row.
        if (i == 4)
            uvs << corner(f.x0, f.y0) << corner(f.x1, f.y0) << corner(f.x0, f.y1) << corner(f.x1, f.y1);
        else
            uvs << corner(f.x0, f.y1) << corner(f.x1, f.y1) << corner(f.x0, f.y0) << corner(f.x1, f.y0);
    }
    return uvs;
}

QList<QVector4D> transformVectors(const QMatrix4x4& matrix, const QList<QVector4D>& vectors)
{
    QList<QVector4D> transformed;
    transformed.reserve(vectors.size());
    for (const QVector4D& vector : vectors)
        transformed.append(matrix * vector);
    return transformed;
}

void updateTexture(QOpenGLTexture* texture, const QImage& image)
{
    if (!texture || image.isNull())
        return;
    if (texture->isBound())
        texture->release();
    // Allocated texture storage cannot change its size, so the texture object is replaced for an
    // image of whatever size. The filters are set again because they belong to the object that was
    // just destroyed.
    texture->destroy();
    texture->create();
    texture->setSize(image.width(), image.height(), 1);
    texture->setData(image, QOpenGLTexture::GenerateMipMaps);
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
}

QList<VertexData> BoxGeometry::vertices(const BoxSpec& spec)
{
    // The coordinates come from the texture box, not the size, so an enlarged outer layer still
    // reads whole skin pixels.
    const QList<QVector2D> uvs =
        getCubeUVs(float(spec.textureOrigin.x()), float(spec.textureOrigin.y()), spec.textureBox.x(), spec.textureBox.y(),
                   spec.textureBox.z(), float(spec.textureSize.width()), float(spec.textureSize.height()));
    QMatrix4x4 placement;
    // The last call acts first on a vertex: it is scaled, then moved. With size 8 and position 4,
    // the corner at 0.5 goes to 4 and then to 8; in the other order the position would be scaled
    // too.
    placement.translate(spec.position);
    placement.scale(spec.size);
    const QList<QVector4D> positions = transformVectors(placement, unitCube);
    QList<VertexData> vertices;
    vertices.reserve(positions.size());
    for (qsizetype i = 0; i < positions.size(); ++i)
        vertices.append({positions.at(i), uvs.at(i)});
    return vertices;
}

BoxGeometry::BoxGeometry(const BoxSpec& spec) : BoxGeometry(vertices(spec), cubeIndices, spec.model) {}

BoxGeometry::BoxGeometry(const QList<VertexData>& vertices, const QList<quint16>& indices, const QMatrix4x4& model)
    : m_model(model), m_indexCount(int(indices.size()))
{
    // The OpenGL functions must be resolved in the current context before draw() can call
    // glDrawElements.
    initializeOpenGLFunctions();
    m_vertexBuffer.create();
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(vertices.constData(), int(vertices.size() * sizeof(VertexData)));
    m_indexBuffer.create();
    m_indexBuffer.bind();
    m_indexBuffer.allocate(indices.constData(), int(indices.size() * sizeof(quint16)));
}

BoxGeometry::~BoxGeometry()
{
    m_vertexBuffer.destroy();
    m_indexBuffer.destroy();
}

BoxGeometry* BoxGeometry::Plane()
{
    // The caller owns the returned object.
    return new BoxGeometry(planeVertices, planeIndices, QMatrix4x4());
}

void BoxGeometry::draw(QOpenGLShaderProgram* program)
{
    program->setUniformValue("model_matrix", m_model);
    // The attribute offsets below refer to whichever vertex buffer is bound when they are set, so
    // the binding comes first.
    m_vertexBuffer.bind();
    m_indexBuffer.bind();
    const int position = program->attributeLocation("a_position");
    program->enableAttributeArray(position);
    program->setAttributeBuffer(position, GL_FLOAT, offsetof(VertexData, position), 4, sizeof(VertexData));
    const int texCoord = program->attributeLocation("a_texcoord");
    program->enableAttributeArray(texCoord);
    program->setAttributeBuffer(texCoord, GL_FLOAT, offsetof(VertexData, texCoord), 2, sizeof(VertexData));
    // With an index buffer bound, the null pointer means offset 0 in it. GL_UNSIGNED_SHORT has to
    // match the quint16 indices.
    glDrawElements(GL_TRIANGLE_STRIP, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace opengl
