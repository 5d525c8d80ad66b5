/*
 * Turns the stored visual preferences into the quality, motion and scaling that drawing code
 * reads, and serves shared textures from one cache. Preferences flow one way: the setters write to
 * AppConfig, and its settings_changed signal runs _reload(), which updates the fields and then
 * emits the change signals. Ball, chip and named images all pass through tex(). Effects are
 * forwarded to the kit made in the constructor. While the performance overlay is on, clock frames
 * and paint events feed the counters that perf_line() formats.
 */
#include "services/fx.h"

#include "core/points.h"
#include "core/titli_sorat_rules.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/app_config.h"
#include "services/fx_kit.h"
#include "services/router.h"
#include "services/updates.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
Fx* g_fx = nullptr;

// The second field of statm is the resident set in pages, counted here as 4096 bytes each. Gives 0
// where the file cannot be opened, as on systems without /proc.
qint64 resident_bytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}
}  // namespace

// The kit's factory runs before the body, so it receives an Fx that instance() does not return yet
// and whose preferences are still unread.
Fx::Fx(QObject* parent) : QObject(parent), _kit(FxKit::make(*this)) {
    g_fx = this;
    _wall.start();
    TitliSoratRules::set_texture_source([this](const QString& name) { return tex(name); });
    if (AppConfig* config = AppConfig::instance()) connect(config, &AppConfig::settings_changed, this, &Fx::_reload);
    _reload();
}

Fx::~Fx() {
    // Needs _kit, so it must run here, before the members are destroyed.
    _set_perf_overlay(false);
    if (qApp) qApp->removeEventFilter(this);
    // The installed source captures this, so it has to be replaced before the object goes.
    TitliSoratRules::set_texture_source({});
    if (g_fx == this) g_fx = nullptr;
}

Fx* Fx::instance() { return g_fx; }

bool Fx::_is_desktop() const { return AppConfig::instance() && AppConfig::instance()->desktop_edition; }

bool Fx::_is_mobile() const { return AppConfig::instance() && AppConfig::instance()->features().mobile; }

void Fx::set_quality(int q) {
    if (AppConfig* config = AppConfig::instance()) config->set_pref(QStringLiteral("quality"), std::clamp(q, 0, 2));
}

bool Fx::motion_reduced() { return instance() && instance()->reduced_motion; }

void Fx::set_reduced_motion(bool on) {
    if (AppConfig* config = AppConfig::instance()) config->set_pref(QStringLiteral("reduced_motion"), on);
}

// A stored quality that does not convert to a number gives the fallback, while a number out of
// range is clamped: 7 becomes 2, HIGH.
void Fx::_reload() {
    const int fallback = (_is_mobile() || _is_desktop()) ? MEDIUM : HIGH;
    int q = fallback;
    bool reduced = false;
    bool perf = false;
    bool developer = false;
    if (AppConfig* config = AppConfig::instance()) {
        bool ok = false;
        const int read = config->get_pref(QStringLiteral("quality"), fallback).toInt(&ok);
        q = ok ? read : fallback;
        reduced = config->get_pref(QStringLiteral("reduced_motion"), false).toBool();
        perf = config->get_pref(QStringLiteral("perf_overlay"), false).toBool();
        developer = config->is_developer_build();
    }
    q = std::clamp(q, 0, 2);
    // Compared before the fields are overwritten. The signals go out last, so receivers already
    // read the new values and the new window scaling.
    const bool changed = q != quality || reduced != reduced_motion;
    quality = q;
    reduced_motion = reduced;
    apply_window_scaling();
    _set_perf_overlay(perf && developer);
    if (changed) {
        emit quality_changed();
        if (_is_desktop()) emit render_scale_changed();
    }
}

double Fx::particle_scale() const {
    if (reduced_motion) return 0.0;
    switch (quality) {
    case LOW: return 0.3;
    case MEDIUM: return 0.65;
    default: return 1.0;
    }
}

bool Fx::ambient_motion() const { return quality >= MEDIUM && !reduced_motion; }

bool Fx::simple_shading() const { return quality == LOW; }

double Fx::dur(double seconds) const { return reduced_motion ? REDUCED_DURATION : seconds; }

void Fx::apply_window_scaling() {
    if (!_is_mobile() && !_is_desktop()) return;
    const bool low = quality == LOW;
    Stage* stage = Stage::instance();
    QWidget* screen = stage ? stage->screen() : nullptr;
    QGraphicsProxyWidget* proxy = screen ? screen->graphicsProxyWidget() : nullptr;
    if (!proxy) {
        _low_scaling = low;
        return;
    }
    // LOW draws the frame at the layout size and scales the finished image;
    // otherwise everything is drawn at the window's own resolution.
    const auto wanted = low ? QGraphicsItem::ItemCoordinateCache : QGraphicsItem::NoCache;
    // Set only on a difference, because this runs after each screen change and switching the mode
    // discards what the item has cached.
    if (proxy->cacheMode() != wanted) proxy->setCacheMode(wanted);
    _low_scaling = low;
}

void Fx::window_resized() {
    if (_is_desktop()) emit render_scale_changed();
}

// The result stays within 1.0 to 2.0: a stage shrunk to 0.8 still bakes at 1.0, and one stretched
// to 3 bakes at 2.0.
double Fx::bake_scale(const QWidget* node) const {
    if (!_is_desktop() || quality <= LOW || !node || !node->isVisible()) return 1.0;
    Stage* stage = Stage::instance();
    if (!stage) return 1.0;
    return std::clamp(stage->scale(), 1.0, 2.0);
}

// True means view is now blank and the caller must paint it again. For a 101x50 layout at scale
// 1.5 the image is 152x75 pixels, rounded up so that no edge is cut off.
bool Fx::size_bake(QImage& view, QSize layout, const QWidget* node) const {
    const double k = bake_scale(node);
    const QSize px = k <= 1.0 ? layout
                              : QSize(int(std::ceil(layout.width() * k)), int(std::ceil(layout.height() * k)));
    const double dpr = k <= 1.0 ? 1.0 : k;
    // The ratio is checked as well as the size, since two close scales can round up to the same
    // pixel size.
    if (!view.isNull() && view.size() == px && view.devicePixelRatio() == dpr) return false;
    view = QImage(px, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, a painter on this image works in layout units, so painting code needs no
    // scaling of its own.
    view.setDevicePixelRatio(dpr);
    view.fill(Qt::transparent);
    return true;
}

void Fx::draw_bake(QPainter& layer, const QImage& view, QSize layout) {
    if (view.isNull()) return;
    if (view.devicePixelRatio() <= 1.0 && view.size() == layout)
        layer.drawImage(QPoint(0, 0), view);
    else
        layer.drawImage(QRectF(QPointF(0, 0), QSizeF(layout)), view);
}

// Looks in the cache, then the active content pack, then the built-in resources. A null result is
// cached too, so a missing name costs one file lookup until the cache is cleared.
QImage Fx::tex(const QString& name) {
    auto it = _cache.constFind(name);
    if (it != _cache.constEnd()) return it.value();
    Updates* updates = Updates::instance();
    if (updates && updates->has_content()) {
        const QImage pack = updates->content_texture(QStringLiteral("gfx/") + name + QStringLiteral(".png"));
        if (!pack.isNull()) {
            _cache.insert(name, pack);
            return pack;
        }
    }
    ++texture_file_lookups;
    QImage img;
    const QString path = GFX_DIR + name + QStringLiteral(".png");
    if (QFile::exists(path)) img.load(path);
    _cache.insert(name, img);
    return img;
}

void Fx::clear_texture_cache() {
    // Emptied first, so only the images of the latest clear are held; perf_line() still counts
    // them.
    _retired.clear();
    for (const QImage& img : std::as_const(_cache))
        if (!img.isNull()) _retired.append(img);
    _cache.clear();
}

void Fx::release_game_memory() {
    if (quality != LOW) return;
    _cache.clear();
    _retired.clear();
    TitliSoratRules::release_cache();
}

QImage Fx::ball_tex(int number) {
    // Zero and negative numbers count as 1. The four colours then repeat: 1 and 5 are green, 6 is
    // pink.
    const int n = std::max(number, 1);
    return tex(QStringLiteral("ball_") + BALL_KEYS[(n - 1) % 4]);
}

// Only whole amounts in the table get a colour: 2500 cents is 25, teal, while 2550 falls to slate
// at the remainder check.
QString Fx::chip_key(qint64 cents) {
    if (cents % 100 != 0) return QStringLiteral("slate");
    switch (cents / 100) {
    case 5: return QStringLiteral("orange");
    case 10: return QStringLiteral("blue");
    case 25: return QStringLiteral("teal");
    case 50: return QStringLiteral("red");
    case 100: return QStringLiteral("green");
    case 500: return QStringLiteral("purple");
    case 1000: return QStringLiteral("black");
    case 5000: return QStringLiteral("orange");
    case 10000: return QStringLiteral("teal");
    default: return QStringLiteral("slate");
    }
}

QImage Fx::chip_face(qint64 cents) { return tex(QStringLiteral("chip_face_") + chip_key(cents)); }

QImage Fx::chip_iso(qint64 cents) { return tex(QStringLiteral("chip_iso_") + chip_key(cents)); }

// Painted on first use and then kept; the reference is valid as long as this Fx lives.
const QImage& Fx::glow() {
    if (_glow.isNull()) {
        _glow = QImage(GLOW_SIZE, GLOW_SIZE, QImage::Format_ARGB32_Premultiplied);
        _glow.fill(Qt::transparent);
        QPainter p(&_glow);
        const double r = GLOW_SIZE / 2.0;
        QRadialGradient g(QPointF(r, r), r);
        g.setColorAt(0.0, QColor(255, 255, 255, 255));
        g.setColorAt(0.35, QColor::fromRgbF(1, 1, 1, 0.55f));
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.fillRect(_glow.rect(), g);
    }
    return _glow;
}

// The effects themselves are the interface kit's; sheen_material() is defined
// with the kit (ui/kit_fx.cpp), where the material's type is complete.
ParticleBurst* Fx::burst(QWidget* parent, QPointF pos, const QString& kind, int amount) {
    return _kit ? _kit->burst(parent, pos, kind, amount) : nullptr;
}

void Fx::pop(QWidget* node, double peak, double seconds) {
    if (_kit) _kit->pop(node, peak, seconds);
}

void Fx::shake(QWidget* node, double px, double seconds) {
    if (_kit) _kit->shake(node, px, seconds);
}

Tween* Fx::fly(QWidget* layer, const QImage& texture, QPointF from, QPointF to, QSizeF size, double seconds) {
    return _kit ? _kit->fly(layer, texture, from, to, size, seconds) : nullptr;
}

void Fx::count_up(QObject* node, qint64 from_cents, qint64 to_cents, double seconds,
                  std::function<void(qint64)> apply) {
    if (_kit)
        _kit->count_up(node, from_cents, to_cents, seconds, std::move(apply));
    else if (apply)
        apply(to_cents);
}

void Fx::prewarm(QWidget* parent) {
    if (_kit) _kit->prewarm(parent);
}

PerfOverlay* Fx::perf_overlay() const { return _kit ? _kit->perf_overlay() : nullptr; }

// --- developer performance overlay ---

void Fx::_set_perf_overlay(bool on) {
    // Keeps a repeated call from connecting the frame handlers twice, which would double the
    // counts.
    if (on == _perf_on) return;
    _perf_on = on;
    if (!on) {
        // The null slot removes both frame connections, the queued lambda included, because this
        // is its context object.
        if (Clock* clock = Clock::instance()) disconnect(clock, &Clock::frame, this, nullptr);
        if (_kit) _kit->drop_perf_overlay();
        if (qApp) qApp->removeEventFilter(this);
        return;
    }
    _ensure_perf_item();
    if (Clock* clock = Clock::instance()) {
        connect(clock, &Clock::frame, this, &Fx::_on_frame);
        // Runs after every direct receiver of the frame: the frame's processing time.
        connect(
            clock, &Clock::frame, this,
            [this]() {
                // The start is zero until _on_frame() has run once. Nanoseconds divided by 1e6
                // give milliseconds, first shown in the next frame's line.
                if (_frame_start_ns) _proc_ms = (_wall.nsecsElapsed() - _frame_start_ns) / 1e6;
            },
            Qt::QueuedConnection);
    }
    if (qApp) qApp->installEventFilter(this);
}

void Fx::_ensure_perf_item() {
    // The overlay joins the stage's scene as soon as there is one.
    if (_kit) _kit->show_perf_overlay();
}

// Installed on the application, so it sees paint events of every widget; returning false lets them
// all through.
bool Fx::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) ++_draws_this_frame;
    return false;
}

void Fx::_on_frame(double dt) {
    _frame_start_ns = _wall.nsecsElapsed();
    // The finished count is set aside before the reset, so the line reports a whole frame's
    // paints.
    _draws_last_frame = _draws_this_frame;
    _draws_this_frame = 0;
    ++_frames_this_second;
    _second_acc += dt;
    if (_second_acc >= 1.0) {
        // Divides by the time really elapsed: 60 frames in 1.02 seconds give 58.8, shown as 59.
        // Until the first second is full, fps stays 0.
        _fps = int(std::lround(_frames_this_second / _second_acc));
        _frames_this_second = 0;
        _second_acc = 0.0;
    }
    perf_frame(dt);
}

void Fx::perf_frame(double dt) {
    if (!_perf_on) return;
    _ensure_perf_item();
    const QString line = perf_line();
    if (_kit) _kit->set_perf_text(line);
    _perf_seconds += dt;
    if (_perf_seconds >= PERF_PRINT_SECONDS) {
        _perf_seconds = 0.0;
        ++perf_prints;
        const QString route = Router::instance() ? Router::instance()->current : QString();
        qDebug().noquote() << QStringLiteral("TVPERF ") + line + QStringLiteral(" scene=") + route;
    }
}

// vmem sums the bytes of the glow, the cached and the retired images.
QString Fx::perf_line() const {
    static const char* const NAMES[] = {"low", "medium", "high"};
    qint64 vmem = _glow.sizeInBytes();
    for (const QImage& img : _cache) vmem += img.sizeInBytes();
    for (const QImage& img : _retired) vmem += img.sizeInBytes();
    int nodes = 0;
    int orphans = 0;
    Stage* stage = Stage::instance();
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* w : all) {
        QWidget* top = w->window();
        // A widget belongs to the tree when its window is the stage or is embedded in the stage's
        // scene. Others count as orphans only if their window is hidden, so a separate visible
        // window adds to neither number.
        const bool in_tree = stage && (top == stage || (top->graphicsProxyWidget() &&
                                                        top->graphicsProxyWidget()->scene() == stage->scene()));
        if (in_tree) ++nodes;
        else if (!top->isVisible()) ++orphans;
    }
    return QStringLiteral("fps=%1 proc=%2ms mem=%3MB vmem=%4MB nodes=%5 orphans=%6 draws=%7 q=%8")
        .arg(_fps)
        .arg(_proc_ms, 0, 'f', 1)
        .arg(resident_bytes() / 1048576.0, 0, 'f', 1)
        .arg(vmem / 1048576.0, 0, 'f', 1)
        .arg(nodes)
        .arg(orphans)
        .arg(_draws_last_frame)
        .arg(QString::fromLatin1(NAMES[std::clamp(quality, 0, 2)]));
}
