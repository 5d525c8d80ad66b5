#pragma once

#include <QHash>
#include <QString>
#include <qopengl.h>

#include <memory>
#include <vector>

class Mesh;
class MeshInstance3D;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;
class ShaderLibrary;
class Texture;

// The process's one OpenGL 3.3 core context, on an off-screen surface, shared
// by every OffscreenRenderer (one context means meshes and textures upload
// once however many views show them). Once made it stays for the process
// (until the GUI application goes), so a table opened again finds its
// shader programs compiled and its kept textures uploaded; what the last
// renderers left behind is freed soon after they let go. Without a usable
// context (no display, no GL) acquire fails with a reason, which is logged
// once for the process; nothing else is tried again.
class GlContext {
public:
    // A surface uploaded with its repeated vertices merged, drawn by index.
    struct GpuSurface {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        int index_count = 0;
        // The mesh, all its surfaces together, is a closed shell: every edge
        // joins two triangles wound against each other.
        bool closed = false;
    };

    // The live context, or a new one; null with *error set when none can be had.
    static std::shared_ptr<GlContext> acquire(QString* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool make_current();
    void done_current();
    QOpenGLFunctions_3_3_Core* gl() const { return _gl; }
    ShaderLibrary* shaders() const { return _shaders.get(); }
    // A vertex array with nothing in it, for draws that make their own vertices.
    GLuint empty_vao();

    int max_samples() const { return _max_samples; }
    // The samples the device really gives when asked for n (0 for none):
    // drivers may round up (Mesa's software renderer has only 4x).
    int samples_for(int n) const;
    float max_anisotropy() const { return _max_anisotropy; }
    QString renderer_name() const { return _renderer_name; }

    // Uploaded copies, refreshed when their source's revision changed. The
    // context must be current.
    const GpuSurface* surface(const Mesh& mesh, int index);
    // A surface bound together with the node's instance transforms.
    const GpuSurface* batch(const MeshInstance3D& node, int index);
    // 0 when the texture has no picture. An upload tells the texture, which
    // lets go of a picture it can paint again.
    GLuint texture(const Texture& texture);
    // Frees what belonged to sources that no longer exist.
    void collect_garbage();

    // Contexts made in this process (one while it lasts), and renderers
    // holding the context now.
    static int contexts_made();
    static int holders();

    // Ids for meshes, textures and nodes; never reused in a process.
    static quint64 next_resource_id();
    // A source is gone: free its uploaded copy at the next collect_garbage.
    static void forget(quint64 id);

private:
    struct MeshEntry {
        quint64 revision = 0;
        std::vector<GpuSurface> surfaces;
    };
    struct TextureEntry {
        quint64 revision = 0;
        GLuint name = 0;
    };
    struct BatchEntry {
        GLuint instance_vbo = 0;
        quint64 instances_revision = 0;
        quint64 mesh_id = 0;
        quint64 mesh_revision = 0;
        std::vector<GpuSurface> surfaces;  // VAOs over the mesh's VBOs and instance_vbo
    };

    GlContext() = default;
    bool _init(QString* error);
    void _free_mesh(MeshEntry& e);
    void _free_batch(BatchEntry& e);
    void _bind_vertex_layout(GLuint vbo, GLuint ibo);

    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<QOffscreenSurface> _surface;
    QOpenGLFunctions_3_3_Core* _gl = nullptr;
    std::unique_ptr<ShaderLibrary> _shaders;
    int _max_samples = 0;
    std::vector<int> _given;  // _given[n]: what a request for n samples gets
    float _max_anisotropy = 0.0f;
    int _max_texture_size = 2048;
    QString _renderer_name;
    QHash<quint64, MeshEntry> _meshes;
    QHash<quint64, TextureEntry> _textures;
    QHash<quint64, BatchEntry> _batches;
    std::vector<quint64> _forgotten;
    GLuint _empty_vao = 0;
};
