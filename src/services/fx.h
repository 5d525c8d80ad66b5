#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class FxKit;
class ParticleBurst;
class PerfOverlay;
class QPainter;
class Tween;
class QWidget;
class SheenMaterial;

// How rich the visuals are, and the visual resources screens share: the
// quality level and reduced motion, the texture cache by name with the
// content-pack override, the glow and sheen, and the short shared effects.
class Fx : public QObject {
    Q_OBJECT
public:
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };

    static inline const QString GFX_DIR = QStringLiteral(":/assets/gfx/");
    static inline const QStringList BALL_KEYS{"green", "pink", "orange", "purple"};
    static inline const QStringList CHIP_KEYS{"blue", "red", "green", "purple", "black", "orange", "teal"};
    static constexpr int GLOW_SIZE = 128;
    static constexpr double REDUCED_DURATION = 0.01;
    static constexpr double PERF_PRINT_SECONDS = 5.0;

    explicit Fx(QObject* parent = nullptr);
    ~Fx() override;
    static Fx* instance();
    // Reduced motion of the running Fx; false when there is none.
    static bool motion_reduced();

    int quality = HIGH;
    bool reduced_motion = false;

    void set_quality(int q);
    void set_reduced_motion(bool on);

    double particle_scale() const;
    bool ambient_motion() const;
    bool simple_shading() const;
    double dur(double seconds) const;

    // Baked layers: an image drawn in layout units, enlarged on a desktop
    // window that stretches the layout so it stays sharp.
    double bake_scale(const QWidget* node) const;
    // Resizes view for layout at the node's bake scale; true when it changed.
    bool size_bake(QImage& view, QSize layout, const QWidget* node) const;
    static void draw_bake(QPainter& layer, const QImage& view, QSize layout);

    // Images by name ("coin", "titli/rose"); a null image when none exists.
    QImage tex(const QString& name);
    void clear_texture_cache();
    void release_game_memory();
    QImage ball_tex(int number);
    static QString chip_key(qint64 cents);
    QImage chip_face(qint64 cents);
    QImage chip_iso(qint64 cents);
    const QImage& glow();
    std::unique_ptr<SheenMaterial> sheen_material() const;

    ParticleBurst* burst(QWidget* parent, QPointF pos, const QString& kind = QStringLiteral("gold"), int amount = 36);
    void pop(QWidget* node, double peak = 1.12, double seconds = 0.22);
    void shake(QWidget* node, double px = 9.0, double seconds = 0.35);
    Tween* fly(QWidget* layer, const QImage& texture, QPointF from, QPointF to, QSizeF size,
                           double seconds = 0.3);
    void count_up(QObject* node, qint64 from_cents, qint64 to_cents, double seconds,
                  std::function<void(qint64)> apply);
    void prewarm(QWidget* parent);

    // Window scaling by quality on phones and the desktop edition; the
    // navigation service calls it again after each screen change.
    void apply_window_scaling();
    // The desktop window was resized.
    void window_resized();

    // The developer performance line and overlay.
    QString perf_line() const;
    bool perf_overlay_on() const { return _perf_on; }
    PerfOverlay* perf_overlay() const;
    double perf_seconds() const { return _perf_seconds; }
    // Advances the overlay's readout and console counter by one frame.
    void perf_frame(double dt);

    // Diagnostic counters.
    int texture_file_lookups = 0;
    int cached_texture_count() const { return int(_cache.size()); }
    int retired_texture_count() const { return int(_retired.size()); }
    int perf_prints = 0;

signals:
    void quality_changed();
    void render_scale_changed();

private:
    void _reload();
    void _set_perf_overlay(bool on);
    void _ensure_perf_item();
    void _on_frame(double dt);
    bool _is_desktop() const;
    bool _is_mobile() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHash<QString, QImage> _cache;
    QList<QImage> _retired;
    QImage _glow;
    bool _low_scaling = false;
    bool _perf_on = false;
    std::unique_ptr<FxKit> _kit;
    double _perf_seconds = 0.0;
    // Frame timing for the performance line.
    QElapsedTimer _wall;
    qint64 _frame_start_ns = 0;
    double _proc_ms = 0.0;
    int _frames_this_second = 0;
    double _second_acc = 0.0;
    int _fps = 0;
    int _draws_this_frame = 0;
    int _draws_last_frame = 0;
};
