#pragma once

#include "engine/gl/kept_picture.h"
#include "engine/gl/pinhole.h"
#include "engine/gl/scene3d.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QVector3D>
#include <qopengl.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

class GlContext;

// Draws a Scene3D off screen into a premultiplied QImage that a widget
// paints (stretched over its rectangle, under its own overlays). The clear
// is transparent. Multisampling (off, 2x, 4x) and a render scale (fewer
// pixels, same picture) follow the quality tier. Renders on request (one
// frame per request, on the next frame of the Clock that existed when the
// renderer was made) or on every such frame in which anything drawn changed;
// render() draws at once. The picture is read back from the device only
// when image() is asked for it, so frames nobody shows cost no read-back.
// The shadow map is drawn again only when a caster, the light or the map's
// fit changed.
//
// A frame redraws only the rectangles that can differ from the last one
// drawn: where nodes that moved, changed or appeared were and are, and
// where a moved caster's shadow falls or fell. A change of the camera, the
// lights, the size or the tier redraws the whole view. The picture is the
// same as a whole redraw's.
//
// While the only things that change are blended overlays that cast no
// shadow (a pulsing halo or frame), changing frame after frame, the
// picture of everything drawn before the first of them (colour and depth)
// is kept around them, and a frame copies it back where the overlays are
// and were and draws only from them on. The kept picture is dropped on
// the first frame that changes anything else (a caster moving, the view,
// the size, the tier) and while keeping is switched off.
//
// Without an OpenGL context the renderer is not available(): error() says
// why, nothing is drawn and image() stays empty, while the scene, camera
// and projections keep working for the tables' 2D logic.
class OffscreenRenderer : public QObject {
    Q_OBJECT
public:
    // In the order of the app's visual-quality levels.
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };
    enum class UpdateMode { ON_REQUEST, EVERY_FRAME };

    static constexpr double LOW_RENDER_SCALE = 0.8;
    // MEDIUM's stand-in where the device's smallest multisampled count is
    // more than 2x (and so costs what HIGH costs): no multisampling, at a
    // scale whose bilinear stretch softens edges about as much.
    static constexpr double MEDIUM_SINGLE_SAMPLE_SCALE = 0.9;
    // The largest shadow map; its texel is otherwise sized to the blur.
    static constexpr int SHADOW_MAP_SIZE = 2048;
    static constexpr int MIN_SHADOW_MAP_SIZE = 256;

    explicit OffscreenRenderer(QSize size = {1280, 560}, QObject* parent = nullptr);
    ~OffscreenRenderer() override;

    bool available() const { return _ctx != nullptr; }
    QString error() const { return _error; }

    Scene3D* scene() { return &_scene; }
    const Scene3D* scene() const { return &_scene; }

    // Size in view pixels; the image has size() x render_scale() pixels.
    void set_size(QSize size);
    QSize size() const { return _size; }
    QSize pixel_size() const;

    // LOW: no multisampling, scale 0.8, no shadows. MEDIUM: 2x, 1.0, shadows
    // (where the device has no 2x: none, MEDIUM_SINGLE_SAMPLE_SCALE).
    // HIGH: 4x, 1.0, shadows. The level is clamped to LOW..HIGH.
    void apply_quality(int level);
    int quality() const { return _quality; }

    // Samples per pixel (0 or 1 for none); more than the device has is capped.
    void set_msaa(int samples);
    int msaa() const { return _msaa; }
    // What the device gave for the last frame (it may round up: Mesa's
    // software renderer has only 4x).
    int samples_in_use() const { return _targets.samples_in_use; }
    void set_render_scale(double scale);
    double render_scale() const { return _render_scale; }
    // Whether the shadow map is drawn at all (lights still choose to cast).
    void set_shadows_enabled(bool on);
    bool shadows_enabled() const { return _shadows; }
    // Whether meshes whose triangles are smaller than a few pixels are lit
    // per vertex (on by default: the same picture for far less work).
    void set_vertex_lighting_enabled(bool on);
    bool vertex_lighting_enabled() const { return _vertex_lighting; }

    // Whether a frame redraws only what changed (on by default); off, every
    // frame is drawn whole.
    void set_partial_redraw_enabled(bool on);
    bool partial_redraw_enabled() const { return _partial; }

    // Whether any renderer keeps the static picture under pulsing overlays
    // (on by default); off, a kept one is dropped on the next frame.
    static void set_keeping(bool on);
    static bool keeping();

    void set_update_mode(UpdateMode mode) { _mode = mode; }
    UpdateMode update_mode() const { return _mode; }
    // Asks for one new frame at the next Clock frame.
    void request_render() { _pending = true; }
    bool render_pending() const { return _pending; }
    // Draws now. False when nothing could be drawn (no context, empty size).
    bool render();
    // The last frame drawn (read back from the device on first use).
    const QImage& image() const;

    // The camera as a pinhole for this view's size, and its projection of a
    // world point to view pixels (origin top left).
    Pinhole pinhole() const { return _scene.camera()->pinhole(_size); }
    QPointF screen_of(const QVector3D& p) const { return pinhole().project(_size, p); }

    // What the last frame drew: draw calls and triangles of the colour pass
    // (of a frame drawn in part, what it drew again).
    int last_draw_calls() const { return _draw_calls; }
    int last_triangles() const { return _triangles; }
    // Of those draws, the ones lit per vertex.
    int last_vertex_lit_draws() const { return _vertex_lit_draws; }
    // Pixels the last frame cleared and drew again (all of them when whole),
    // and whether it was drawn whole.
    qint64 last_redrawn_pixels() const { return _redrawn_pixels; }
    bool last_frame_whole() const { return _whole; }
    // Where the last frame drew again, in the picture's pixels (origin top
    // left): outside them its picture is the one before. A widget showing
    // the picture repaints only these.
    const std::vector<QRect>& last_redrawn_rects() const { return _last_rects; }
    // Whether the last frame drew over the kept picture, whether one is
    // held now, and how many were made. Its buffers, once made, stay for
    // the next one (made again each round, they would grow the process)
    // until the size or samples change or keeping is switched off:
    // kept_picture_bytes() is what they hold.
    bool last_frame_kept() const { return _drew_kept; }
    bool holds_kept_picture() const { return _kept_valid; }
    qint64 kept_picture_bytes() const { return _kept.bytes(); }
    int kept_pictures_made() const { return _kept_made; }
    // Draws the last frame's shadow pass made (none when the map was kept).
    int last_shadow_draws() const { return _shadow_draws; }
    // Frames drawn, shadow maps drawn and pictures read back, since creation.
    int frames_drawn() const { return _frames_drawn; }
    int shadow_maps_drawn() const { return _shadow_maps_drawn; }
    int read_backs() const { return _read_backs; }

signals:
    void rendered();

private:
    struct Item;
    struct Frame;
    // What a drawn item was last frame, to find what changed.
    struct Record {
        quint64 digest = 0;
        QRect rect;
        bool unbounded = false;
        quint64 caster = 0;  // what its shadow depended on, 0 for none
        std::array<QVector3D, 8> box;  // its world box's corners
        QRect texels;        // where it cast on the shadow map
        bool overlay = false;  // blended, casting nothing, bounded
    };
    struct Targets {
        QSize size;
        int samples = 0;
        int samples_in_use = 0;
        GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
        GLuint fbo = 0, color = 0, depth = 0;
        GLuint shadow_fbo = 0, shadow_map = 0;
        int shadow_size = 0;
        QRect area;          // what anything drawn reaches (clear outside it)
        bool fresh = true;   // contents undefined: clear it all
    };

    void _on_frame();
    quint64 _signature(const std::vector<Item>& items) const;
    void _read_back() const;
    void _place(const Frame& f, Item& item, QSize px) const;
    quint64 _view_digest(const Frame& f) const;
    // out: the passes; parts: what changed within them, in a few rectangles.
    bool _changed_rects(const Frame& f, const std::vector<Item>& items, QSize px, std::vector<QRect>& out,
                        std::vector<QRect>& parts) const;
    bool _shadow_rects(const Frame& f, const std::vector<Item>& items, const std::array<QVector3D, 8>& box,
                       QSize px, std::vector<QRect>& out) const;
    QRect _shadow_texels(const Frame& f, const std::array<QVector3D, 8>& box) const;
    bool _ensure_targets(QSize px, int samples);
    bool _ensure_shadow_map(int size);
    void _free_targets();
    void _collect(const Node3D* node, const QMatrix4x4& parent, std::vector<Item>& items) const;
    bool _shadow_pass(Frame& frame, const std::vector<Item>& items);
    void _draw(Frame& frame, const Item& item, bool shadow_pass);
    void _fail(const QString& why);
    bool _overlay_changes(const std::vector<Item>& items, std::set<std::pair<quint64, int>>& out) const;
    void _drop_kept();

    Scene3D _scene;
    std::shared_ptr<GlContext> _ctx;
    QString _error;
    QSize _size;
    int _quality = MEDIUM;
    int _msaa = 2;
    double _render_scale = 1.0;
    bool _shadows = true;
    bool _vertex_lighting = true;
    bool _partial = true;
    UpdateMode _mode = UpdateMode::ON_REQUEST;
    bool _pending = true;
    Targets _targets;
    mutable QImage _image;
    mutable bool _unread = false;
    mutable std::vector<QRect> _unread_rects;  // drawn since the last read-back
    mutable int _read_backs = 0;
    quint64 _drawn_signature = 0;  // of the last frame drawn
    quint64 _shadow_signature = 0; // of the fit the shadow map holds
    // The casters the shadow map holds, by node and surface: their digest and texels.
    std::map<std::pair<quint64, int>, std::pair<quint64, QRect>> _shadow_records;
    int _frames_drawn = 0;
    int _shadow_maps_drawn = 0;
    int _shadow_draws = 0;
    quint64 _frame_no = 0;
    int _draw_calls = 0;
    int _triangles = 0;
    int _vertex_lit_draws = 0;
    qint64 _redrawn_pixels = 0;
    std::vector<QRect> _last_rects;
    bool _whole = true;
    // The last frame drawn: its view's digest and its items by node and surface.
    quint64 _drawn_view = 0;
    std::map<std::pair<quint64, int>, Record> _records;
    bool _warned = false;
    // The kept picture: what it shows (the view's digest and the items drawn
    // into it in order) and the overlays drawn over it. _last_overlays: the
    // overlays the last frame changed, when it changed only overlays.
    KeptPicture _kept;
    quint64 _kept_view = 0;
    quint64 _kept_under = 0;
    int _kept_shadow_maps = 0;
    std::set<std::pair<quint64, int>> _kept_overlays, _last_overlays;
    std::vector<QRect> _kept_region;
    bool _kept_valid = false;
    bool _drew_kept = false;
    int _kept_made = 0;
};
