/*
 * Turns one lobby row into a card, with child widgets made once in _build and a background painted
 * beneath them. The picture fills the card, the text column hangs from the bottom edge and the
 * LIVE pill floats at the top left; _place positions all three by hand, since the card has no
 * layout of its own. The lobby then feeds changes through set_live and set_gullak. tap and
 * paintEvent read row afresh each time, whereas the labels and the picture keep what _build copied
 * from it, so a later change to row reaches only the former.
 */
#include "ui/components/game_card.h"

#include "services/app_config.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/game_card_art.h"
#include "ui/components/game_card_live_dot.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int PAD = 16;
// Shared by the painted background and the picture's mask, so that both follow the same corner.
constexpr int RADIUS = 22;
constexpr int PIGGY_W = 30;
constexpr int PIGGY_H = 24;

// Mouse events pass through the child to the card beneath, so a press on a label or the picture
// still counts as a press on the button.
void ignore_input(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

GameCard::GameCard(const QVariantMap& lobby_row, QWidget* parent) : QAbstractButton(parent), row(lobby_row) {
    setFocusPolicy(Qt::NoFocus);
    // Labels inside a button would take the button's text colour otherwise.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setMinimumHeight(MIN_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("GameCard_") + slug());
    _build();
    connect(this, &QAbstractButton::pressed, this, [this]() {
        if (Fx* fx = Fx::instance()) fx->pop(this, PRESS_SCALE, PRESS_SECONDS);
    });
    // Letting go after dragging the card about also emits clicked, so the drag test keeps such a
    // release from opening a game.
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (!UiKit::was_drag(this)) tap();
    });
}

QString GameCard::slug() const { return row.value(QStringLiteral("slug")).toString(); }

bool GameCard::_playable() const { return row.value(QStringLiteral("playable")).toBool(); }

QSize GameCard::sizeHint() const { return {320, MIN_HEIGHT}; }

void GameCard::_build() {
    _art = new Art(this);
    _art->slug = slug();
    _art->accent = row.value(QStringLiteral("accent"), QColor(Qt::white)).value<QColor>();
    _art->accent_2 = row.value(QStringLiteral("accent_2"), QColor(Qt::black)).value<QColor>();
    _art->glyph = row.value(QStringLiteral("glyph")).toString();
    _art->dim = !_playable();

    // Created after the picture and before the pill: later siblings stack on top, so this order
    // keeps the text above the picture.
    _column = new QWidget(this);
    auto* col = new QVBoxLayout(_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    KitLabel* name = UiKit::outlined(UiKit::label(row.value(QStringLiteral("name")).toString(), 26, UiKit::TEXT, true));
    col->addWidget(name);
    KitLabel* tagline = UiKit::label(row.value(QStringLiteral("tagline")).toString(), 17, UiKit::TEXT_SOFT);
    col->addWidget(tagline);
    const bool playable = _playable();
    _badge = UiKit::badge(row.value(QStringLiteral("state_label")).toString(),
                          playable ? UiKit::GOLD : QColor::fromRgbF(0, 0, 0, 0.5f),
                          playable ? UiKit::GOLD_INK : UiKit::TEXT_SOFT, 16);
    col->addSpacing(2);
    col->addWidget(_badge, 0, Qt::AlignLeft);

    _gullak_row = new QWidget;
    auto* g = new QHBoxLayout(_gullak_row);
    g->setContentsMargins(0, 2, 0, 0);
    g->setSpacing(8);
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (QLabel* icon = UiKit::picture(piggy, QSize(PIGGY_W, PIGGY_H))) g->addWidget(icon, 0, Qt::AlignVCenter);
    _gullak_bar = new GullakBar;
    _gullak_bar->setMinimumSize(80, 10);
    _gullak_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g->addWidget(_gullak_bar, 1, Qt::AlignVCenter);
    _gullak_label = UiKit::label(QStringLiteral("0%"), 15, UiKit::GOLD_2, true);
    g->addWidget(_gullak_label, 0, Qt::AlignVCenter);
    col->addWidget(_gullak_row);
    // A hidden row takes no room in the column's layout, so the name and tagline sit lower until
    // set_gullak shows it.
    _gullak_row->hide();

    _live_pill = new KitPanel(UiKit::box(QColor::fromRgbF(0, 0, 0, 0.62f), 999, QColor(255, 80, 100, 110), 1, 10),
                              this);
    auto* pill_row = new QHBoxLayout;
    pill_row->setContentsMargins(0, 0, 0, 0);
    pill_row->setSpacing(6);
    auto* dot = new LiveDot;
    dot->setFixedSize(16, 16);
    pill_row->addWidget(dot, 0, Qt::AlignVCenter);
    _live_label = UiKit::label(QStringLiteral("LIVE"), 15, UiKit::TEXT, true);
    pill_row->addWidget(_live_label, 0, Qt::AlignVCenter);
    _live_pill->content()->addLayout(pill_row);
    _live_pill->hide();

    // Has to come last: findChildren reaches nested widgets too, but only those that exist by now.
    // A child added later needs its own ignore_input call.
    for (QWidget* w : findChildren<QWidget*>()) ignore_input(w);
}

void GameCard::set_live(const QString& text) {
    if (!_live_pill) return;
    // Visibility is set before the caption is compared, so a pill hidden by an empty text comes
    // back even when the same text returns.
    _live_pill->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    const QString caption = QStringLiteral("LIVE · ") + text;
    // The lobby refreshes four times a second; most refreshes change nothing.
    if (_live_label->text() == caption) return;
    _live_label->setText(caption);
    _live_pill->adjustSize();
}

void GameCard::set_gullak(bool enabled, double percent, bool hot) {
    if (!_gullak_row) return;
    _gullak_row->setVisible(enabled);
    // The bar takes a fraction held within 0 to 1, while the label rounds down: 99.7 fills 0.997
    // of the bar and reads 99%.
    _gullak_bar->value = std::clamp(percent / 100.0, 0.0, 1.0);
    _gullak_bar->hot = hot;
    _gullak_bar->update();
    _gullak_label->setText(hot ? QStringLiteral("READY") : QStringLiteral("%1%").arg(int(std::floor(percent))));
    // Showing or hiding the row changes the column's height, and the column must be moved to stay
    // on the bottom edge.
    _place();
}

void GameCard::tap() {
    const QString id = slug();
    Router* router = Router::instance();
    const int build = row.value(QStringLiteral("build")).toInt();
    // Without an AppConfig the build counts as a non-developer one, so a game in development gets
    // the plain state toast instead of opening.
    const bool developer = AppConfig::instance() && AppConfig::instance()->is_developer_build();
    if (_playable()) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("bet_accepted"));
        if (router) router->open_game(id);
    } else if (build == GameCatalog::IN_DEVELOPMENT && developer) {
        if (router) {
            router->toast(PREVIEW_WARNING, QStringLiteral("warn"));
            router->open_game(id);
        }
    } else if (build == GameCatalog::PLAYABLE && !row.value(QStringLiteral("allowed")).toBool()) {
        if (router) router->toast(NOT_ENABLED, QStringLiteral("warn"));
    } else if (router) {
        // The two-argument arg fills both places in one pass, so a percent sign in a name is left
        // alone. A state label "Coming Soon" ends the toast with "is coming soon."
        router->toast(QStringLiteral("%1 is %2.").arg(row.value(QStringLiteral("name")).toString(),
                                                      row.value(QStringLiteral("state_label")).toString().toLower()),
                      QStringLiteral("info"));
    }
}

void GameCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    _place();
}

// Safe to call at any size and before the children exist. On a 320 by 300 card with a column 100
// high, the column gets width 288 and its top at 300 - 16 - 100 = 184.
void GameCard::_place() {
    if (_art) {
        _art->setGeometry(rect());
        // The picture and its dimming stop at the card's rounded edge.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), RADIUS, RADIUS);
        _art->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    if (_column) {
        const int w = std::max(0, width() - 2 * PAD);
        const int h = _column->sizeHint().height();
        _column->setGeometry(PAD, height() - PAD - h, w, h);
    }
    if (_live_pill) {
        _live_pill->adjustSize();
        _live_pill->move(12, 12);
    }
}

void GameCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset leaves room for the border: a pen 2 wide centred on this path reaches
    // exactly to the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor accent = row.value(QStringLiteral("accent"), QColor(Qt::white)).value<QColor>();
    const QColor accent_2 = row.value(QStringLiteral("accent_2"), QColor(Qt::black)).value<QColor>();
    QLinearGradient bg(r.topLeft(), r.bottomRight());
    bg.setColorAt(0.0, UiKit::darkened(accent_2, 0.45));
    bg.setColorAt(0.6, UiKit::darkened(UiKit::PANEL, 0.1));
    bg.setColorAt(1.0, UiKit::darkened(UiKit::PANEL, 0.35));
    QPainterPath shape;
    shape.addRoundedRect(r, RADIUS, RADIUS);
    p.fillPath(shape, bg);
    // Darker foot so the name reads over the picture's glow.
    QLinearGradient foot(r.topLeft(), r.bottomLeft());
    foot.setColorAt(0.45, QColor(0, 0, 0, 0));
    foot.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillPath(shape, foot);
    const bool strong = _playable();
    QColor edge = strong ? UiKit::at(accent, 85) : UiKit::LINE;
    p.setPen(QPen(edge, strong ? 2.0 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
