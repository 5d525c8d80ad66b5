/*
 * Makes one off-screen OpenGL context on the GUI thread, keeps it, and lends it to renderers under
 * a count separate from the one that owns it. Meshes, instance batches and textures are uploaded
 * when first asked for, cached by resource id, and uploaded again when the source's revision
 * differs. A source that goes away only queues its id through forget; collect_garbage deletes the
 * GL objects later, with the context current. The last renderer to let go queues such a collection
 * on the event loop. The uploading methods expect the caller to have called make_current.
 */
#include "engine/gl/gl_context.h"

#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/shader_library.h"
#include "engine/gl/texture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QHash>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr GLenum MAX_ANISOTROPY = 0x84FF;      // GL_MAX_TEXTURE_MAX_ANISOTROPY
constexpr GLenum TEXTURE_ANISOTROPY = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY
constexpr int FLOATS_PER_VERTEX = 12;          // position 3, normal 3, uv 2, tangent 4
// Uploads bind here, never on a unit a draw is using (the shadow map's, say).
constexpr int UPLOAD_UNIT = 7;

// Key for merging repeated vertices. All 12 floats must be equal, so a corner on a hard edge, with
// one position but two normals, stays two vertices.
struct PackedVertex {
    std::array<float, FLOATS_PER_VERTEX> v;
    bool operator==(const PackedVertex& o) const { return v == o.v; }
};

size_t qHash(const PackedVertex& k, size_t seed = 0) { return qHashRange(k.v.begin(), k.v.end(), seed); }

struct GridPoint {
    qint32 x, y, z;
    bool operator==(const GridPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

size_t qHash(const GridPoint& p, size_t seed = 0) { return qHashMulti(seed, p.x, p.y, p.z); }

// Whether the mesh's triangles (degenerate ones aside) close up: each edge,
// positions taken to a hundred-thousandth, is met once in each direction.
// Adjacent faces built apart rarely meet to the last bit.
bool is_closed(const Mesh& mesh) {
    QHash<GridPoint, quint32> ids;
    auto id = [&](const QVector3D& p) {
        // Rounding to whole grid steps makes near-equal positions equal keys: 0.1234559 and
        // 0.1234561 both become 12346. A coordinate fits qint32 up to about 21474 units from the
        // origin.
        const GridPoint q{qint32(std::lround(p.x() * 1e5f)), qint32(std::lround(p.y() * 1e5f)),
                          qint32(std::lround(p.z() * 1e5f))};
        auto it = ids.find(q);
        if (it == ids.end()) it = ids.insert(q, quint32(ids.size()));
        return *it;
    };
    QHash<quint64, int> edges;  // +1 per directed edge a->b, -1 per b->a (a < b)
    bool any = false;
    for (int i = 0; i < mesh.surface_count(); ++i) {
        const Mesh::Surface& s = mesh.surface(i);
        for (int v = 0; v + 2 < s.vertex_count(); v += 3) {
            const quint32 c[3] = {id(s.positions[size_t(v)]), id(s.positions[size_t(v + 1)]),
                                  id(s.positions[size_t(v + 2)])};
            // A triangle a, a, b would add an edge a->a, which counts -1 and has no opposite to
            // cancel it, so one collapsed triangle would make a closed shell read as open.
            if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
            any = true;
            for (int k = 0; k < 3; ++k) {
                const quint32 a = c[k], b = c[(k + 1) % 3];
                // The smaller id goes in the high half, so both directions share one entry: 3->7
                // adds 1, 7->3 takes it away, and the entry is back at 0.
                edges[quint64(std::min(a, b)) << 32 | std::max(a, b)] += a < b ? 1 : -1;
            }
        }
    }
    // Without a proper triangle there are no edges, and all_of on nothing is true; `any` keeps an
    // empty mesh from passing as closed.
    return any && std::all_of(edges.cbegin(), edges.cend(), [](int n) { return n == 0; });
}

// The process's context, kept until the GUI application goes.
std::shared_ptr<GlContext> g_kept;
// What the renderers hold: the kept context under a count of its own, so
// that the last one letting go can be told from the context's end.
std::weak_ptr<GlContext> g_live;
// Lets forget reach the context without taking a share in it, also while no renderer holds it.
GlContext* g_live_raw = nullptr;
int g_made = 0;
// Set once a context could not be had; the process does not try again.
QString g_failure;

// After the last renderer let go: the scene it drew went with it (after
// its hold), so what that scene uploaded is forgotten by now.
void collect_kept() {
    // This runs from the event queue, so a new renderer may have taken the context meanwhile. The
    // ids then stay queued for a later collection, and the context that renderer may have made
    // current is left alone.
    if (!g_kept || !g_live.expired() || !g_kept->make_current()) return;
    g_kept->collect_garbage();
    g_kept->done_current();
}

std::shared_ptr<GlContext> hand_out() {
    // A shared_ptr to null still has a count and still runs its deleter when the count reaches
    // zero, which is how the last release is noticed.
    std::shared_ptr<void> hold(nullptr, [](void*) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &collect_kept, Qt::QueuedConnection);
    });
    // The aliasing constructor points at the kept context but shares the count of `hold`. Two
    // renderers make that count 2 while g_kept's own stays as it was. These pointers do not keep
    // the context alive by themselves, which is why drop_kept looks at g_live before it resets
    // g_kept.
    std::shared_ptr<GlContext> live(hold, g_kept.get());
    g_live = live;
    return live;
}

// While the GUI application still stands. A context some renderer still
// holds is left as it is.
void drop_kept() {
    if (g_live.expired()) g_kept.reset();
}

}  // namespace

int GlContext::contexts_made() { return g_made; }

int GlContext::holders() { return int(g_live.use_count()); }

std::shared_ptr<GlContext> GlContext::acquire(QString* error) {
    if (auto live = g_live.lock()) return live;
    if (!g_failure.isEmpty()) {
        if (error) *error = g_failure;
        return nullptr;
    }
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) {
        // Not a lasting failure: a GUI application may still be made.
        if (error) *error = QStringLiteral("3D rendering needs the GUI application's thread");
        return nullptr;
    }
    // Earlier renderers have all let go but the context was kept, so it goes out again under a new
    // count with its caches as they are.
    if (g_kept) return hand_out();
    std::shared_ptr<GlContext> ctx(new GlContext);
    QString why;
    if (!ctx->_init(&why)) {
        g_failure = why;
        qWarning("[gl] 3D rendering is off: %s", qPrintable(why));
        if (error) *error = why;
        return nullptr;
    }
    g_kept = ctx;
    g_live_raw = ctx.get();
    ++g_made;
    qAddPostRoutine(&drop_kept);
    return hand_out();
}

// Stops at the first step that fails, with the reason in *error; what was made by then is freed
// with the object. On success the context is left not current.
bool GlContext::_init(QString* error) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setAlphaBufferSize(8);
    _context = std::make_unique<QOpenGLContext>();
    _context->setFormat(format);
    if (!_context->create()) {
        *error = QStringLiteral("no OpenGL context could be created (no display or no OpenGL driver)");
        return false;
    }
    const QSurfaceFormat got = _context->format();
    // Qt may create a context other than the one requested, so the result is checked. The pairs
    // compare the major number first: 3.2 fails, 4.1 passes.
    if (got.renderableType() != QSurfaceFormat::OpenGL || got.version() < qMakePair(3, 3)) {
        *error = QStringLiteral("OpenGL 3.3 is not available (got %1.%2)").arg(got.majorVersion()).arg(got.minorVersion());
        return false;
    }
    _surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, since makeCurrent needs the two to be
    // compatible.
    _surface->setFormat(got);
    _surface->create();
    if (!_surface->isValid()) {
        *error = QStringLiteral("no off-screen surface could be created");
        return false;
    }
    if (!_context->makeCurrent(_surface.get())) {
        *error = QStringLiteral("the OpenGL context could not be made current");
        return false;
    }
    _gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(_context.get());
    if (!_gl || !_gl->initializeOpenGLFunctions()) {
        *error = QStringLiteral("the OpenGL 3.3 core functions could not be resolved");
        _context->doneCurrent();
        return false;
    }
    _renderer_name = QString::fromLatin1(reinterpret_cast<const char*>(_gl->glGetString(GL_RENDERER)));
    _gl->glGetIntegerv(GL_MAX_SAMPLES, &_max_samples);
    _gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_max_texture_size);
    // Ask once for every count up to the maximum and note what comes back.
    _given.assign(size_t(std::max(_max_samples, 1)) + 1, 0);
    GLuint probe = 0;
    _gl->glGenRenderbuffers(1, &probe);
    _gl->glBindRenderbuffer(GL_RENDERBUFFER, probe);
    for (int n = 2; n <= _max_samples; ++n) {
        _gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, 4, 4);
        GLint got = 0;
        _gl->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
        // Reading the error also clears it, so each count is judged on its own; a refused count is
        // noted as itself. With a maximum of 4 on a driver that has only 4x, _given ends as 0, 0,
        // 4, 4, 4.
        _given[size_t(n)] = _gl->glGetError() == GL_NO_ERROR ? std::max(int(got), n) : n;
    }
    _gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    _gl->glDeleteRenderbuffers(1, &probe);
    if (_context->hasExtension("GL_ARB_texture_filter_anisotropic") ||
        _context->hasExtension("GL_EXT_texture_filter_anisotropic"))
        _gl->glGetFloatv(MAX_ANISOTROPY, &_max_anisotropy);
    // Mesa's software renderer filters anisotropically at a cost above the
    // rest of a textured surface's shading; its trilinear filter looks the
    // same at the sizes the tables show.
    if (_renderer_name.contains(QLatin1String("llvmpipe")) || _renderer_name.contains(QLatin1String("softpipe")))
        _max_anisotropy = 0.0f;
    _shaders = std::make_unique<ShaderLibrary>(_gl);
    _context->doneCurrent();
    return true;
}

GlContext::~GlContext() {
    // From here on forget finds no context and does nothing. A context whose _init failed was
    // never stored here, hence the comparison.
    if (g_live_raw == this) g_live_raw = nullptr;
    if (_gl && make_current()) {
        for (auto& e : _meshes) _free_mesh(e);
        for (auto& e : _batches) _free_batch(e);
        for (auto& e : _textures) _gl->glDeleteTextures(1, &e.name);
        if (_empty_vao) _gl->glDeleteVertexArrays(1, &_empty_vao);
        // The shader library goes while the context is still current. The reset after this block
        // has work left only when the context could not be made current.
        _shaders.reset();
        done_current();
    }
    _shaders.reset();
}

// The core profile refuses to draw without a bound vertex array, even when the shader reads no
// attributes. Made on first use, so the context must be current.
GLuint GlContext::empty_vao() {
    if (!_empty_vao) _gl->glGenVertexArrays(1, &_empty_vao);
    return _empty_vao;
}

int GlContext::samples_for(int n) const {
    if (n <= 1 || _given.empty()) return 0;
    // Requests above the maximum get the last entry: with a maximum of 8, asking for 16 reads
    // _given[8]. Without multisampling the entries are all 0.
    return _given[size_t(std::min(n, int(_given.size()) - 1))];
}

bool GlContext::make_current() { return _context && _context->makeCurrent(_surface.get()); }

void GlContext::done_current() {
    if (_context) _context->doneCurrent();
}

quint64 GlContext::next_resource_id() {
    // Ids start at 1, so the 0 in a fresh BatchEntry matches no mesh and its first use builds the
    // vertex arrays.
    static quint64 next = 0;
    return ++next;
}

void GlContext::forget(quint64 id) {
    // Only notes the id: a source can be destroyed when the context is not current, and GL names
    // can't be deleted then.
    if (g_live_raw) g_live_raw->_forgotten.push_back(id);
}

void GlContext::collect_garbage() {
    // Meshes, nodes and textures draw their ids from one counter, so an id is found in at most one
    // of the three maps, and in none if its source was never uploaded.
    for (quint64 id : _forgotten) {
        if (auto it = _meshes.find(id); it != _meshes.end()) {
            _free_mesh(*it);
            _meshes.erase(it);
        }
        if (auto it = _batches.find(id); it != _batches.end()) {
            _free_batch(*it);
            _batches.erase(it);
        }
        if (auto it = _textures.find(id); it != _textures.end()) {
            _gl->glDeleteTextures(1, &it->name);
            _textures.erase(it);
        }
    }
    _forgotten.clear();
}

void GlContext::_free_mesh(MeshEntry& e) {
    for (GpuSurface& s : e.surfaces) {
        _gl->glDeleteVertexArrays(1, &s.vao);
        _gl->glDeleteBuffers(1, &s.vbo);
        _gl->glDeleteBuffers(1, &s.ibo);
    }
    e.surfaces.clear();
}

void GlContext::_free_batch(BatchEntry& e) {
    // The vbo and ibo here are borrowed from the mesh's entry. Deleting them would take them from
    // the mesh and from other batches that draw it.
    for (GpuSurface& s : e.surfaces) _gl->glDeleteVertexArrays(1, &s.vao);
    e.surfaces.clear();
    _gl->glDeleteBuffers(1, &e.instance_vbo);
    e.instance_vbo = 0;
}

// Expects the target vertex array to be bound: it records the index buffer bound here, and each
// attribute pointer records the array buffer bound at that moment.
void GlContext::_bind_vertex_layout(GLuint vbo, GLuint ibo) {
    _gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    _gl->glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint loc = 0; loc < 4; ++loc) {
        _gl->glEnableVertexAttribArray(loc);
        // The stride is 48 bytes, and the four attributes start at bytes 0, 12, 24 and 32.
        _gl->glVertexAttribPointer(loc, sizes[loc], GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += size_t(sizes[loc]);
    }
}

// Uploads all surfaces of the mesh at once, whichever index is asked for. The returned pointer
// leads into the cache entry, so it must not be kept past the mesh's next upload or collection.
const GlContext::GpuSurface* GlContext::surface(const Mesh& mesh, int index) {
    MeshEntry& e = _meshes[mesh.id()];
    if (e.revision != mesh.revision()) {
        _free_mesh(e);
        e.revision = mesh.revision();
        // Worked out for the whole mesh, since surfaces that are open alone, such as a tube's side
        // and its caps, can close up together.
        const bool closed = is_closed(mesh);
        for (int i = 0; i < mesh.surface_count(); ++i) {
            const Mesh::Surface& s = mesh.surface(i);
            // Triangle lists repeat each grid vertex up to six times; merging
            // them saves most of the vertex work, which a software rasteriser
            // does on one thread.
            const int count = s.vertex_count() / 3 * 3;
            QHash<PackedVertex, quint32> seen;
            seen.reserve(count / 2);
            std::vector<float> data;
            std::vector<quint32> indices;
            indices.reserve(size_t(count));
            for (int v = 0; v < count; ++v) {
                const auto& p = s.positions[size_t(v)];
                const auto& n = s.normals[size_t(v)];
                const auto& uv = s.uvs[size_t(v)];
                const auto& t = s.tangents[size_t(v)];
                const PackedVertex pv{{p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), uv.x(), uv.y(), t.x(), t.y(), t.z(),
                                       t.w()}};
                auto it = seen.find(pv);
                if (it == seen.end()) {
                    // The floats stored so far give the new vertex its index, so this comes before
                    // data grows: 24 floats mean two vertices, and the next is number 2. A quad of
                    // two triangles ends with 4 vertices (48 floats) and 6 indices.
                    it = seen.insert(pv, quint32(data.size() / FLOATS_PER_VERTEX));
                    data.insert(data.end(), pv.v.begin(), pv.v.end());
                }
                indices.push_back(*it);
            }
            GpuSurface g;
            g.index_count = count;
            g.closed = closed;
            _gl->glGenVertexArrays(1, &g.vao);
            _gl->glGenBuffers(1, &g.vbo);
            _gl->glGenBuffers(1, &g.ibo);
            _gl->glBindVertexArray(g.vao);
            _gl->glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            _gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
            _gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            _gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(quint32)), indices.data(),
                              GL_STATIC_DRAW);
            _bind_vertex_layout(g.vbo, g.ibo);
            // Unbound so that a later index buffer binding does not change this vertex array.
            _gl->glBindVertexArray(0);
            e.surfaces.push_back(g);
        }
    }
    // A surface without a whole triangle still has an entry with index_count 0, so indices here
    // match the mesh's own.
    if (index < 0 || size_t(index) >= e.surfaces.size()) return nullptr;
    return &e.surfaces[size_t(index)];
}

const GlContext::GpuSurface* GlContext::batch(const MeshInstance3D& node, int index) {
    const Mesh* mesh = node.mesh().get();
    if (!mesh) return nullptr;
    const GpuSurface* base = surface(*mesh, index);  // refreshes the mesh first
    if (!base) return nullptr;
    BatchEntry& e = _batches[node.id()];
    // The batch's vertex arrays refer to the mesh's buffers, and a new revision has just had those
    // deleted and made anew in surface. Another mesh or another revision therefore means new
    // vertex arrays.
    const bool mesh_changed = e.mesh_id != mesh->id() || e.mesh_revision != mesh->revision();
    if (mesh_changed) {
        for (GpuSurface& s : e.surfaces) _gl->glDeleteVertexArrays(1, &s.vao);
        // Blank entries, one per surface of the mesh; each gets its vertex array below when its
        // index is first drawn. As surface accepted the index, it is in range here too.
        e.surfaces.assign(size_t(mesh->surface_count()), GpuSurface{});
        e.mesh_id = mesh->id();
        e.mesh_revision = mesh->revision();
    }
    if (!e.instance_vbo) _gl->glGenBuffers(1, &e.instance_vbo);
    // Moved instances need only this upload. The buffer keeps its name, so the vertex arrays that
    // refer to it stay valid.
    if (e.instances_revision != node.instances_revision()) {
        e.instances_revision = node.instances_revision();
        std::vector<float> data;
        data.reserve(node.instances().size() * 16);
        // constData is column by column, 16 floats a matrix: three instances take 48 floats, or
        // 192 bytes.
        for (const QMatrix4x4& m : node.instances()) data.insert(data.end(), m.constData(), m.constData() + 16);
        _gl->glBindBuffer(GL_ARRAY_BUFFER, e.instance_vbo);
        _gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    }
    GpuSurface& g = e.surfaces[size_t(index)];
    if (!g.vao) {
        g.vbo = base->vbo;
        g.ibo = base->ibo;
        _gl->glGenVertexArrays(1, &g.vao);
        _gl->glBindVertexArray(g.vao);
        _bind_vertex_layout(base->vbo, base->ibo);
        _gl->glBindBuffer(GL_ARRAY_BUFFER, e.instance_vbo);
        for (GLuint col = 0; col < 4; ++col) {
            // A matrix attribute takes one location per column, so the transform fills 4 to 7,
            // after the four vertex attributes, at bytes 0, 16, 32 and 48.
            const GLuint loc = 4 + col;
            _gl->glEnableVertexAttribArray(loc);
            _gl->glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                       reinterpret_cast<const void*>(size_t(col) * 4 * sizeof(float)));
            // Steps once per instance instead of once per vertex, so all vertices of an instance
            // share its transform.
            _gl->glVertexAttribDivisor(loc, 1);
        }
        _gl->glBindVertexArray(0);
    }
    g.index_count = base->index_count;
    g.closed = base->closed;
    return &g;
}

GLuint GlContext::texture(const Texture& tex) {
    if (!tex.has_picture()) return 0;
    TextureEntry& e = _textures[tex.id()];
    if (e.name && e.revision == tex.revision()) return e.name;
    e.revision = tex.revision();
    // A refreshed texture keeps its GL name; only the contents are replaced.
    if (!e.name) _gl->glGenTextures(1, &e.name);
    // Premultiplied, so that filtering never bleeds the colour of clear pixels.
    QImage img = tex.picture().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Each side is limited on its own. Texture coordinates are fractions of the picture, so the
    // changed aspect does not shift it on the mesh: with a limit of 4096, 5000 x 1000 becomes 4096
    // x 1000.
    if (img.width() > _max_texture_size || img.height() > _max_texture_size)
        img = img.scaled(std::min(img.width(), _max_texture_size), std::min(img.height(), _max_texture_size),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    _gl->glActiveTexture(GL_TEXTURE0 + UPLOAD_UNIT);
    _gl->glBindTexture(GL_TEXTURE_2D, e.name);
    _gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    _gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      img.constBits());
    const bool linear = tex.filter() == Texture::Filter::LINEAR;
    GLint min_filter = linear ? GL_LINEAR : GL_NEAREST;
    if (tex.mipmaps()) {
        _gl->glGenerateMipmap(GL_TEXTURE_2D);
        // Chosen only when the smaller levels exist; a mipmap filter on a texture with just its
        // base level leaves it incomplete, and it would not sample its picture.
        min_filter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = tex.repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Skipped when anisotropy is unsupported or turned off in _init. Otherwise 1 is written out
    // too, because the name may still carry a higher value from an earlier upload.
    if (_max_anisotropy > 1.0f)
        _gl->glTexParameterf(GL_TEXTURE_2D, TEXTURE_ANISOTROPY,
                             tex.anisotropic() && tex.mipmaps() ? std::min(_max_anisotropy, 8.0f) : 1.0f);
    // Comes after the pixels were handed to GL, as the texture may drop its picture now.
    tex.uploaded();
    return e.name;
}
