/*
 * Plays one animal's show on a widget that lets mouse events through: it enters, makes its call,
 * idles, and leaves when exit() is called. The show methods release the last animal, load the
 * sheets of the new one and start a phase; from there the Clock's frame signal drives _tick, which
 * sets frame, offset, scale and opacity for paintEvent. _next_phase hands over between phases and
 * sends signals whose handlers may re-enter the widget, so it reads phase again before moving on.
 * An animal with no sheets goes through the same phases as a name card.
 */
#include "games/ping_pong/animal_reveal.h"

#include "core/j.h"
#include "core/ping_pong_animals.h"
#include "engine/audio_out.h"
#include "engine/audio_voice.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/ping_pong/ping_pong_art.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/style_box.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_WIDTH = 8.0;
const QColor CARD_FILL = QColor::fromRgbF(0.02f, 0.09f, 0.06f, 0.92f);
const QColor CARD_BORDER = QColor(0xc9a24a);
const QColor CARD_NAME = QColor(0xf3d98b);
const QString ART_PENDING = QStringLiteral("ART PENDING");

bool reduced_motion() {
    const Fx* fx = Fx::instance();
    return fx && fx->reduced_motion;
}

bool ambient_motion() {
    const Fx* fx = Fx::instance();
    return !fx || fx->ambient_motion();
}

double num(const QJsonObject& o, const char* key, double def) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : def;
}

bool flag(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toBool(false); }

}  // namespace

AnimalReveal::AnimalReveal(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (AudioOut* out = AudioOut::instance()) _voice = out->create_voice();
}

AnimalReveal::~AnimalReveal() {
    QObject::disconnect(_frames);
    if (_voice) _voice->stop();
}

// --- operations ---

void AnimalReveal::show_animal(const QString& id, bool skip_entrance) {
    if (PingPongAnimals::number_of(id) == 0) return;
    // Releasing comes before loading because it clears the same maps and name that _load fills.
    release();
    _load(id);
    _called = false;
    if (reduced_motion()) {
        // A still pose, centred, calling at once.
        _action = _sheets.contains(QStringLiteral("reveal")) ? QStringLiteral("reveal")
                  : _sheets.contains(QStringLiteral("idle")) ? QStringLiteral("idle")
                                                             : QString();
        const int n = _frames_of(_action);
        const QJsonObject a = _anims.value(_action);
        // Without a hero_frame the pose is the last frame, 11 of 12 frames counted from 0. An
        // entry outside the action is clamped into it.
        frame = n > 0 ? std::clamp(int(num(a, "hero_frame", n - 1)), 0, n - 1) : 0;
        phase = Phase::IDLE;
        _still = true;
        _offset = _offset_from = _offset_to = 0.0;
        _scale = _opacity = 1.0;
        // The pose does not move, but _tick is still needed to cut the sound at its end mark.
        _follow_frames(true);
        emit entered(id);
        _call();
        update();
        return;
    }
    _follow_frames(true);
    _start_phase(skip_entrance ? Phase::REVEAL : Phase::ENTRANCE);
}

void AnimalReveal::show_idle(const QString& id) {
    if (PingPongAnimals::number_of(id) == 0) return;
    release();
    _load(id);
    _called = true;
    _follow_frames(true);
    _start_phase(Phase::IDLE);
}

void AnimalReveal::exit() {
    // A second exit() while the animal is leaving is ignored, so the movement does not start over.
    if (phase == Phase::NONE || phase == Phase::EXIT) return;
    if (reduced_motion()) {
        // release() clears animal, so the id is copied first. The signal comes last, which lets a
        // handler show the next animal without having it wiped.
        const QString id = animal;
        release();
        emit finished(id);
        return;
    }
    _start_phase(Phase::EXIT);
}

void AnimalReveal::release() {
    if (_voice) {
        _voice->stop();
        _voice->set_clip(nullptr);
    }
    _stop_at = -1.0;
    _sheets.clear();
    _cell_picture.clear();
    _anims.clear();
    _action.clear();
    phase = Phase::NONE;
    animal.clear();
    frame = 0;
    _still = false;
    _follow_frames(false);
    update();
}

QStringList AnimalReveal::loaded_animals() const {
    return _sheets.isEmpty() || animal.isEmpty() ? QStringList() : QStringList{animal};
}

int AnimalReveal::cell_index() const { return _cell_of(_action, frame); }

double AnimalReveal::animal_volume() {
    const AppConfig* config = AppConfig::instance();
    const QVariant v = config ? config->get_pref(QStringLiteral("animal_volume"), 1.0) : QVariant(1.0);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 1.0;
}

bool AnimalReveal::is_sound_playing() const { return _voice && _voice->is_playing(); }

int AnimalReveal::frame_count() const { return _frames_of(_action); }

// --- sheets ---

void AnimalReveal::_load(const QString& id) {
    animal = id;
    for (const QString& action : PingPongAnimals::ACTIONS) {
        const QJsonObject a = PingPongArt::anim(id, action);
        if (a.isEmpty()) continue;
        const QImage sheet = PingPongArt::texture(J::text(a, QStringLiteral("sheet")));
        // An action gets both its sheet and its description or neither, so the two maps hold the
        // same keys. The height is also a divisor in _cols.
        if (sheet.isNull() || sheet.height() <= 0) continue;
        _sheets.insert(action, sheet);
        _anims.insert(action, a);
    }
}

int AnimalReveal::_cols(const QString& action) const {
    const QImage sheet = _sheets.value(action);
    if (sheet.isNull()) return 1;
    const QJsonValue c = _anims.value(action).value(QStringLiteral("cols"));
    // Without cols the sheet is taken as one row of square cells, so 2048 by 256 gives 8. The
    // result is at least 1 because callers divide by it.
    const int cols = c.isDouble() ? int(c.toDouble()) : int(std::lround(double(sheet.width()) / sheet.height()));
    return std::max(1, cols);
}

int AnimalReveal::_rows(const QString& action) const {
    const QImage sheet = _sheets.value(action);
    const int cell = sheet.isNull() ? 0 : sheet.width() / _cols(action);
    return cell > 0 ? std::max(1, sheet.height() / cell) : 1;
}

// The first source present wins: the length of the frames list, then count, then the whole grid.
// Zero, as for an action without a sheet, puts _tick on the name card's timing.
int AnimalReveal::_frames_of(const QString& action) const {
    if (!_sheets.contains(action)) return 0;
    const QJsonObject a = _anims.value(action);
    const QJsonValue frames = a.value(QStringLiteral("frames"));
    if (frames.isArray()) return int(frames.toArray().size());
    const QJsonValue count = a.value(QStringLiteral("count"));
    if (count.isDouble()) return std::max(0, int(count.toDouble()));
    return _cols(action) * _rows(action);
}

// Turns a step of playback into a cell of the sheet. With frames [0, 1, 2, 1] step 3 shows cell 1
// again; without a list, step and cell are the same. paintEvent holds the result inside the sheet.
int AnimalReveal::_cell_of(const QString& action, int f) const {
    const QJsonValue frames = _anims.value(action).value(QStringLiteral("frames"));
    if (!frames.isArray()) return f;
    const QJsonArray list = frames.toArray();
    if (list.isEmpty()) return 0;
    return int(list.at(std::clamp(f, 0, int(list.size()) - 1)).toDouble());
}

QString AnimalReveal::_action_of(Phase p) const {
    switch (p) {
    case Phase::ENTRANCE: return QStringLiteral("entrance");
    case Phase::REVEAL: return QStringLiteral("reveal");
    case Phase::IDLE: return QStringLiteral("idle");
    case Phase::EXIT: return QStringLiteral("exit");
    default: return {};
    }
}

// --- phases ---

void AnimalReveal::_start_phase(Phase p) {
    phase = p;
    _phase_clock = 0.0;
    _frame_clock = 0.0;
    frame = 0;
    _still = false;
    _action = _action_of(p);
    const bool has_sheet = _sheets.contains(_action);
    const bool has_art = !_sheets.isEmpty();
    const QJsonObject a = _anims.value(_action);
    _offset_from = _offset_to = 0.0;
    // Offsets are in widget widths from the centre, so -0.5 puts the animal's middle on the left
    // edge. With no sheets at all the default applies, and the name card slides in.
    if (p == Phase::ENTRANCE) _offset_from = has_art && !has_sheet ? 0.0 : num(a, "move_from", DEFAULT_MOVE_FROM);
    if (p == Phase::EXIT) _offset_to = has_art && !has_sheet ? DEFAULT_MOVE_TO : num(a, "move_to", DEFAULT_MOVE_TO);
    _offset = _offset_from;
    _scale = p == Phase::ENTRANCE ? num(a, "zoom_from", 1.0) : 1.0;
    _opacity = 1.0;
    // An action without art is passed through when the animal has art for others.
    if (!has_sheet && has_art && p != Phase::IDLE) {
        // Several phases can pass inside one call: with only an idle sheet, show_animal sends
        // entered and roared before it returns. The chain ends because IDLE is not passed through
        // and EXIT releases the animal.
        _next_phase();
        return;
    }
    update();
}

void AnimalReveal::_next_phase() {
    switch (phase) {
    case Phase::ENTRANCE:
        emit entered(animal);
        // A handler may have moved the performer on.
        if (phase == Phase::ENTRANCE) _start_phase(Phase::REVEAL);
        break;
    case Phase::REVEAL:
        // A reveal that ends before its sound_frame still gets its call here.
        if (!_called) _call();
        if (phase == Phase::REVEAL) _start_phase(Phase::IDLE);
        break;
    case Phase::EXIT: {
        const QString id = animal;
        release();
        emit finished(id);
        break;
    }
    default: break;
    }
}

void AnimalReveal::_call() {
    // Set before the signal, so later ticks of this reveal do not call again. roared is sent even
    // when no sound was played.
    _called = true;
    _play_call();
    emit roared(animal);
}

void AnimalReveal::_play_call() {
    const QJsonObject s = PingPongArt::sound(animal);
    if (s.isEmpty() || !_voice) return;
    const Sfx* sfx = Sfx::instance();
    if (!sfx || !sfx->sound_on()) return;
    const double v = sfx->sfx_volume() * animal_volume();
    // log10 of 0 is minus infinity, so silence ends here. Half effects volume and half animal
    // volume give 0.25, about -12 dB, to which the sound's own volume_db is added.
    if (v <= 0.0) return;
    _voice->stop();
    const QString path = J::text(s, QStringLiteral("path"));
    auto clip = PingPongArt::stream(path);
    if (!clip) return;
    _voice->set_clip(clip);
    _voice->set_volume_db(20.0 * std::log10(v) + num(s, "volume_db", 0.0));
    _stop_at = num(s, "to", -1.0);
    _voice->play(num(s, "from", 0.0));
    ++sound_plays;
    last_sound = path;
    _follow_frames(true);
}

void AnimalReveal::_follow_frames(bool on) {
    Clock* clock = Clock::instance();
    if (!on || !clock) {
        QObject::disconnect(_frames);
        _frames = {};
        return;
    }
    // A live connection is kept, as a second one would run _tick twice per frame and double the
    // speed.
    if (!_frames) _frames = connect(clock, &Clock::frame, this, &AnimalReveal::_tick);
}

void AnimalReveal::_tick(double dt) {
    _phase_clock += dt;
    // This stands before the checks on phase and _still so that the sound is also cut in a still
    // pose.
    if (_stop_at > 0.0 && _voice && _voice->is_playing() && _voice->position() >= _stop_at) {
        _voice->stop();
        _stop_at = -1.0;
    }
    if (phase == Phase::NONE) {
        _follow_frames(false);
        return;
    }
    if (_still) return;

    const int n = _frames_of(_action);
    const QJsonObject a = _anims.value(_action);
    if (n <= 0) {
        // The name card.
        const double length = (phase == Phase::ENTRANCE || phase == Phase::EXIT) ? PENDING_ENTRANCE_S : PENDING_REVEAL_S;
        const double u = std::clamp(_phase_clock / length, 0.0, 1.0);
        // The card slows toward its goal: at half time 1 - 0.5^3 = 0.875 of the way is done.
        _offset = _offset_from + (_offset_to - _offset_from) * (1.0 - std::pow(1.0 - u, 3.0));
        if (phase == Phase::REVEAL && !_called && u >= PENDING_CALL_AT) _call();
        if (phase != Phase::IDLE && u >= 1.0) {
            _next_phase();
            return;
        }
        update();
        return;
    }

    double fps = num(a, "fps", DEFAULT_FPS);
    if (!(fps > 0.0)) fps = DEFAULT_FPS;
    // Counts in frames, not seconds: a quarter of a second at 12 fps adds 3. u is the share of one
    // pass through the action.
    _frame_clock += dt * fps;
    const double u = std::clamp(_frame_clock / n, 0.0, 1.0);
    _offset = _offset_from + (_offset_to - _offset_from) * u;
    switch (phase) {
    case Phase::ENTRANCE: {
        const double zoom = num(a, "zoom_from", 1.0);
        // From a zoom_from of 0.5 the scale is 0.5 + 0.5 * 0.75 = 0.875 at half time and ends at
        // 1. A fade is complete after the first quarter.
        _scale = zoom + (1.0 - zoom) * (1.0 - std::pow(1.0 - u, 2.0));
        _opacity = flag(a, "fade") ? std::min(1.0, 4.0 * u) : 1.0;
        break;
    }
    case Phase::EXIT:
        _scale = 1.0 + (num(a, "zoom_to", 1.0) - 1.0) * u;
        _opacity = flag(a, "fade") ? 1.0 - u : 1.0;
        break;
    case Phase::IDLE:
        _scale = flag(a, "breathe") && ambient_motion() ? 1.0 + BREATHE_DEPTH * std::sin(BREATHE_RATE * _phase_clock)
                                                        : 1.0;
        _opacity = 1.0;
        break;
    default:
        _scale = _opacity = 1.0;
        break;
    }

    const int whole = int(std::floor(_frame_clock));
    // Idle always repeats, other actions only with loop set, and a repeating phase does not hand
    // over by itself.
    if (phase == Phase::IDLE || flag(a, "loop")) {
        frame = whole % n;
    } else if (whole >= n) {
        frame = n - 1;
        _next_phase();
        return;
    } else {
        frame = whole;
    }
    // Compared with >= because a long dt can jump past the exact frame.
    if (phase == Phase::REVEAL && !_called && frame >= int(num(a, "sound_frame", 0))) _call();
    update();
}

// --- drawing ---

void AnimalReveal::paintEvent(QPaintEvent*) {
    if (animal.isEmpty() || width() < MIN_WIDTH) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double w = width(), h = height();
    const double size = num(PingPongAnimals::config(animal), "size", SIZE);
    const double side = std::min(h, 0.7 * w) * size;
    const double cx = w / 2.0 + _offset * w;
    const QImage sheet = _sheets.value(_action);
    if (sheet.isNull()) {
        _draw_card(p, cx, side);
        return;
    }
    const int cols = _cols(_action);
    const int cell = sheet.width() / cols;
    if (cell <= 0) return;
    const int last = cols * _rows(_action) - 1;
    // A description can name a cell outside the grid, so the index is clamped before it is split
    // into column and row. With 8 columns, cell 10 is column 2 of row 1, both counted from 0.
    const int index = std::clamp(_cell_of(_action, frame), 0, std::max(0, last));
    const QRectF src((index % cols) * cell, (index / cols) * cell, cell, cell);
    const double s = side * _scale;
    p.setOpacity(std::clamp(_opacity, 0.0, 1.0));
    // The bottom edge stays at GROUND whatever the scale, so zooming and breathing grow the animal
    // upward from the ground line.
    const QRectF target(cx - s / 2.0, GROUND * h - s, s, s);
    // The key spells out the sheet, cell and target that the lambda draws. Opacity is left out
    // because it is set on p, not inside the picture.
    const QString key = QStringLiteral("%1:%2:%3:%4,%5,%6")
                            .arg(sheet.cacheKey())
                            .arg(index)
                            .arg(cell)
                            .arg(target.x(), 0, 'g', 12)
                            .arg(target.y(), 0, 'g', 12)
                            .arg(s, 0, 'g', 12);
    _cell_picture.draw(p, target.toAlignedRect(), key, [&](QPainter& q) { q.drawImage(target, sheet, src); });
}

// Drawn when the action has no sheet, on the same ground line. A side of 400 gives a box of 248 by
// 200, a 40 px name and an 18 px tag. _scale and _opacity play no part here; only _offset does,
// through cx.
void AnimalReveal::_draw_card(QPainter& p, double cx, double side) {
    const double h = height();
    double bw = 0.62 * side;
    const double bh = 0.5 * side;
    QRectF box(cx - bw / 2.0, GROUND * h - bh, bw, bh);
    if (phase == Phase::REVEAL) {
        // Half a sine wave: the box swells by 6 percent of its width on each side at mid-reveal
        // and is back to its size at the end, so the change to idle does not jump.
        const double grow = std::sin(PI * std::clamp(_phase_clock / PENDING_REVEAL_S, 0.0, 1.0)) * 0.06 * bw;
        box.adjust(-grow, -grow, grow, grow);
    }
    StyleBox style;
    style.bg = CARD_FILL;
    style.radius = std::floor(0.08 * bh);
    style.border = CARD_BORDER;
    style.border_w = 2;
    style.paint(p, box);

    const QFont name_font = UiKit::sized(GameFonts::serif(), std::max(1, int(0.2 * bh)));
    const QString name = PingPongAnimals::display_name(animal).toUpper();
    const QFontMetricsF fm(name_font);
    const double baseline = box.center().y();
    p.setFont(name_font);
    p.setPen(CARD_NAME);
    p.drawText(QPointF(box.center().x() - fm.horizontalAdvance(name) / 2.0, baseline), name);

    const QFont tag_font = UiKit::sized(GameFonts::serif(), std::max(1, int(0.09 * bh)));
    const QFontMetricsF tm(tag_font);
    p.setFont(tag_font);
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.55f));
    p.drawText(QPointF(box.center().x() - tm.horizontalAdvance(ART_PENDING) / 2.0, baseline + 0.9 * name_font.pixelSize()),
               ART_PENDING);
}
