/*
 * Keeps one MeshData on the device as a vertex array with a vertex and an index buffer. The
 * constructor records the current context and fixes the attribute layout once; Upload then
 * replaces both buffers' contents, and Draw issues what was last uploaded. A context must be
 * current from construction on, and the destructor hands the names back under the recorded context
 * number.
 */
#include "engine/render/gl/GlMesh.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

void Attribute(GLuint index, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

GlMesh::GlMesh() {
    context = GlContext::Current();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    Attribute(0, 3, offsetof(Vertex, position));
    Attribute(1, 3, offsetof(Vertex, normal));
    Attribute(2, 2, offsetof(Vertex, uv));
    Attribute(3, 4, offsetof(Vertex, colour));
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    GlContext::Release(context, GlContext::Kind::BUFFER, vbo);
    GlContext::Release(context, GlContext::Kind::BUFFER, ebo);
    GlContext::Release(context, GlContext::Kind::VERTEX_ARRAY, vao);
}

void GlMesh::Upload(const MeshData& data, bool streaming) {
    GLenum usage = streaming ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 usage);
    // The index buffer needs no bind here: its binding is part of the vertex array, while
    // GL_ARRAY_BUFFER's is not and is bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), usage);
    glBindVertexArray(0);
    indexCount = data.indices.size();
}

void GlMesh::Draw() const {
    if (indexCount == 0) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
