/*
 * Builds a lobby card from one row of game data and acts as a single large button. _build() lays
 * out the thumbnail, the texts and the bottom line once; set_live() and set_gullak() later change
 * only the parts that vary. The child widgets let the mouse through, so a press lands on the card,
 * and _on_press() either emits opened() or shows a toast saying why the game does not open. The
 * face, its highlight and the keyboard ring are painted by the card itself, beneath those
 * children.
 */
#include "ui/desktop/desktop_game_card.h"

#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/game_card_art.h"
#include "ui/components/game_card_live_dot.h"
#include "ui/components/gullak_bar.h"
#include "ui/elided_label.h"
#include "ui/desktop/desktop_game_card_thumb.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int PIGGY_W = 20;
constexpr int PIGGY_H = 16;
constexpr int BAR_W = 54;
constexpr int BAR_MIN_W = 28;
constexpr int BAR_H = 7;
constexpr int PILL_AT = 10;

// Mouse events fall through to the card below, and Tab passes the widget by. _build() applies this
// as its last step because findChildren() finds only what is already in the tree; a child added
// later needs the same call or it will take presses away from the card.
void pass_mouse(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

DesktopGameCard::DesktopGameCard(const QVariantMap& lobby_row, QWidget* parent) : QPushButton(parent), row(lobby_row) {
    setObjectName(QStringLiteral("DesktopGameCard_") + slug());
    // Keyboard focus, but a click does not leave the ring behind.
    setFocusPolicy(Qt::TabFocus);
    DesktopKit::press_on_enter(this);
    setMinimumSize(MIN_W, MIN_H);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cursor, the hover lift and the state widget are chosen from the row once, at
    // construction. _on_press() and paintEvent() ask playable() again each time, so the row should
    // not change afterwards.
    setCursor(playable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Labels inside a button would take the button's text colour otherwise.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAttribute(Qt::WA_Hover);
    _build();
    connect(this, &QPushButton::clicked, this, &DesktopGameCard::_on_press);
    if (playable()) DesktopKit::hover_lift(this, LIFT);
}

QString DesktopGameCard::slug() const { return row.value(QStringLiteral("slug")).toString(); }

bool DesktopGameCard::playable() const { return row.value(QStringLiteral("playable")).toBool(); }

QSize DesktopGameCard::sizeHint() const { return {MIN_W + 20, MIN_H}; }

void DesktopGameCard::_build() {
    auto* column = new QVBoxLayout(this);
    // Inside the face's border.
    column->setContentsMargins(ROOM + 1, ROOM + 1, ROOM + 1, ROOM + 1);
    column->setSpacing(0);

    _thumb = new Thumb;
    // A row without colours falls back to white and black.
    _thumb->accent = row.value(QStringLiteral("accent"), QColor(Qt::white)).value<QColor>();
    _thumb->accent_2 = row.value(QStringLiteral("accent_2"), QColor(Qt::black)).value<QColor>();
    _thumb->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // One less than the face's radius, since the margins put the thumbnail one pixel inside the
    // face and the two curves should run parallel.
    _thumb->top_radius = RADIUS - 1;
    auto* art = new GameCard::Art;
    art->slug = slug();
    art->accent = _thumb->accent;
    art->accent_2 = _thumb->accent_2;
    art->glyph = row.value(QStringLiteral("glyph")).toString();
    art->dim = !playable();
    _art = art;
    _thumb->set_art(art);
    // Stretch factors are whole numbers, so the ratio is given in hundredths: 0.6 would become 60
    // here and 40 for the info part below.
    column->addWidget(_thumb, int(std::lround(THUMB_RATIO * 100)));

    // A child of the thumbnail but in no layout, so it floats over the art; its position is set by
    // move() and its size by set_live().
    _live_pill = new KitPanel(DesktopKit::box(QColor::fromRgbF(0, 0, 0, 0.62f), 999, QColor(255, 255, 255, 31), 1, 6),
                              _thumb);
    auto* pill_row = new QHBoxLayout;
    pill_row->setContentsMargins(0, 0, 0, 0);
    pill_row->setSpacing(6);
    auto* dot = new GameCard::LiveDot;
    dot->setFixedSize(10, 10);
    pill_row->addWidget(dot, 0, Qt::AlignVCenter);
    _live_label = DesktopKit::label(QStringLiteral("LIVE"), 12, DesktopKit::TEXT, true);
    pill_row->addWidget(_live_label, 0, Qt::AlignVCenter);
    _live_pill->content()->addLayout(pill_row);
    _live_pill->move(PILL_AT, PILL_AT);
    _live_pill->raise();
    _live_pill->hide();

    auto* info = new QWidget;
    info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* lines = new QVBoxLayout(info);
    lines->setContentsMargins(14, 10, 14, 12);
    lines->setSpacing(4);
    lines->addWidget(DesktopKit::elided_label(row.value(QStringLiteral("name")).toString(), 17, DesktopKit::TEXT, true));
    lines->addWidget(DesktopKit::elided_label(row.value(QStringLiteral("tagline")).toString(), 13, DesktopKit::MUTED, false));
    lines->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    _gullak_row = new QWidget;
    auto* g = new QHBoxLayout(_gullak_row);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(6);
    // Without the effect service the image is null, and the icon is added only if picture()
    // returns a label.
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (QLabel* icon = UiKit::picture(piggy, QSize(PIGGY_W, PIGGY_H))) g->addWidget(icon, 0, Qt::AlignVCenter);
    _gullak_bar = new GullakBar;
    // On a narrow card the bar gives way, never the words beside it.
    _gullak_bar->setFixedHeight(BAR_H);
    _gullak_bar->setMinimumWidth(BAR_MIN_W);
    _gullak_bar->setMaximumWidth(BAR_W);
    _gullak_bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    g->addWidget(_gullak_bar, 1, Qt::AlignVCenter);
    _gullak_label = DesktopKit::label(QStringLiteral("0%"), 11, DesktopKit::GOLD_2, true);
    // As wide as its widest text, so the row keeps still as the fill changes.
    const QFontMetrics fm(_gullak_label->font());
    _gullak_label->setMinimumWidth(
        std::max(fm.horizontalAdvance(QStringLiteral("READY")), fm.horizontalAdvance(QStringLiteral("100%"))) + 2);
    g->addWidget(_gullak_label, 0, Qt::AlignVCenter);
    // Takes what the bar leaves once it is whole.
    g->addStretch(0);
    bottom->addWidget(_gullak_row, 1);
    _gullak_row->hide();
    // Stands in for the gullak row with the same stretch. set_gullak() shows exactly one of the
    // two, so the state widget keeps its place at the right end.
    _gullak_filler = new QWidget;
    _gullak_filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bottom->addWidget(_gullak_filler, 1);

    // The PLAY button is there for its looks: it is made transparent to the mouse like the other
    // children, so a click on it becomes the card's own clicked().
    if (playable()) {
        QPushButton* play = DesktopKit::gold_button(QStringLiteral("PLAY"), 30, 13);
        play->setMinimumWidth(74);
        _state = play;
    } else {
        _state = UiKit::badge(row.value(QStringLiteral("state_label")).toString(), QColor::fromRgbF(0, 0, 0, 0.5f),
                              DesktopKit::TEXT_SOFT, 12);
    }
    bottom->addWidget(_state, 0, Qt::AlignVCenter | Qt::AlignRight);
    lines->addLayout(bottom);
    column->addWidget(info, int(std::lround((1.0 - THUMB_RATIO) * 100)));

    // The whole face takes the press.
    for (QWidget* w : findChildren<QWidget*>()) pass_mouse(w);
}

void DesktopGameCard::set_live(const QString& text) {
    // Hiding leaves the caption in place, so the same text coming back is shown without being
    // measured again.
    if (text.isEmpty()) {
        _live_pill->hide();
        return;
    }
    const QString caption = QStringLiteral("LIVE · ") + text;
    // The ticker runs four times a second; most ticks change nothing.
    if (_live_label->text() != caption) {
        _live_label->setText(caption);
        // Glyphs on a scaled window run a pixel or two wider than measured.
        _live_label->setMinimumWidth(0);
        // Measured after setText(), so that the hint belongs to the new caption; a hint of 80
        // gives a minimum of 83.
        _live_label->setMinimumWidth(_live_label->sizeHint().width() + 3);
        // The layout remembers its last size; dropping it lets the sizeHint() comparison below see
        // the new caption.
        if (QLayout* pill_layout = _live_pill->layout()) pill_layout->invalidate();
    }
    _live_pill->show();
    // The pill is placed by hand, outside any layout: it takes its new size itself.
    if (_live_pill->size() != _live_pill->sizeHint()) _live_pill->adjustSize();
}

void DesktopGameCard::set_gullak(bool enabled, double percent, bool hot) {
    _gullak_row->setVisible(enabled);
    _gullak_filler->setVisible(!enabled);
    // The bar takes a share from 0 to 1, so 42.9 percent becomes 0.429, and values outside the
    // range are cut to its ends.
    _gullak_bar->value = std::clamp(percent / 100.0, 0.0, 1.0);
    _gullak_bar->hot = hot;
    _gullak_bar->update();
    // Rounded down, so 99.9 reads 99% and not 100%. READY depends on hot alone, whatever the
    // percentage.
    _gullak_label->setText(hot ? QStringLiteral("READY") : QStringLiteral("%1%").arg(int(std::floor(percent))));
}

// There are three outcomes. A playable game is opened, with or without a router. One that is built
// but not allowed gets the NOT_ENABLED toast. Any other is described by its state label in lower
// case, so a label "Coming Soon" ends the sentence as "is coming soon."
void DesktopGameCard::_on_press() {
    Router* router = Router::instance();
    if (playable()) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("bet_accepted"));
        emit opened(slug());
    } else if (row.value(QStringLiteral("build")).toInt() == GameCatalog::PLAYABLE &&
               !row.value(QStringLiteral("allowed")).toBool()) {
        if (router) router->toast(NOT_ENABLED, QStringLiteral("warn"));
    } else if (router) {
        router->toast(QStringLiteral("%1 is %2.").arg(row.value(QStringLiteral("name")).toString(),
                                                      row.value(QStringLiteral("state_label")).toString().toLower()),
                      QStringLiteral("info"));
    }
}

void DesktopGameCard::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    // Only Tab and Shift+Tab turn the ring on. Focus gained for another reason, such as the window
    // becoming active again, turns it off.
    _keyboard_focus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void DesktopGameCard::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    _keyboard_focus = false;
    update();
}

void DesktopGameCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A widget cannot paint outside its own rectangle, so ROOM is kept free around the face for
    // the shadow and for the focus ring, which reaches 3 pixels beyond the face.
    const QRectF face = QRectF(rect()).adjusted(ROOM, ROOM, -ROOM, -ROOM);
    // Pressing highlights any enabled card, but hovering only a playable one.
    const bool raised = isEnabled() && (isDown() || (playable() && underMouse()));
    StyleBox look = raised ? DesktopKit::box(DesktopKit::PANEL_2, RADIUS, DesktopKit::GOLD, 2, 0)
                           : DesktopKit::box(DesktopKit::PANEL, RADIUS, UiKit::at(DesktopKit::GOLD, 22), 1, 0);
    if (raised) {
        look.shadow = UiKit::at(DesktopKit::GOLD, 25);
        look.shadow_size = 10;
    }
    look.paint(p, face);
    // Painted after the face so that it lies on top. The flag alone is not enough: the card must
    // also still hold the focus.
    if (_keyboard_focus && hasFocus()) {
        const StyleBox ring = DesktopKit::_focus_ring(RADIUS);
        ring.paint(p, face.adjusted(-3, -3, 3, 3));
    }
}
