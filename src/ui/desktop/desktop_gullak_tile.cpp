/*
 * Builds one game's tile from its lobby row and turns gullak statuses into texts, colours and a
 * bar fill. The constructor leaves placeholders that stand until the first apply_status, which
 * then rewrites the state, pool, threshold, percentage and bar on every call. Whether there is a
 * PLAY button depends on the row alone, so no status adds or removes it.
 */
#include "ui/desktop/desktop_gullak_tile.h"

#include "core/points.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/game_card_art.h"
#include "ui/components/gullak_bar.h"
#include "ui/desktop/desktop_game_card_thumb.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/elided_label.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Takes a number or a numeric string and keeps it within 0 to 100: "87.5" gives 87.5 and 130 gives
// 100. Text that is no number gives 0, and so do NaN and infinity, which the finite check catches
// before the clamp.
double percent_of(const QJsonValue& v) {
    const double value = v.isString() ? v.toString().toDouble() : v.toDouble(0.0);
    return std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
}
}  // namespace

DesktopGullak::Tile::Tile(const QVariantMap& lobby_row, QWidget* parent)
    : KitPanel(DesktopKit::box(DesktopKit::PANEL, RADIUS, DesktopKit::LINE, 1, 0), parent), row(lobby_row) {
    setMinimumWidth(int(TILE_MIN_W));
    content()->setContentsMargins(1, 1, 1, 14);
    content()->setSpacing(10);

    auto* thumb = new DesktopGameCard::Thumb;
    // A row without colours falls back to white and black. The art below gets the same pair, so it
    // matches its backdrop.
    thumb->accent = row.value(QStringLiteral("accent"), QColor(Qt::white)).value<QColor>();
    thumb->accent_2 = row.value(QStringLiteral("accent_2"), QColor(Qt::black)).value<QColor>();
    thumb->setFixedHeight(THUMB_H);
    // Inside the tile's rounded border.
    thumb->top_radius = RADIUS - 1;
    auto* art = new GameCard::Art;
    art->slug = row.value(QStringLiteral("slug")).toString();
    art->accent = thumb->accent;
    art->accent_2 = thumb->accent_2;
    art->glyph = row.value(QStringLiteral("glyph")).toString();
    art->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumb->set_art(art);
    content()->addWidget(thumb);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    name_label = new ElidedLabel(row.value(QStringLiteral("name")).toString());
    name_label->setFont(UiKit::sized(UiKit::bold_font(), 17));
    name_label->set_color(DesktopKit::TEXT);
    title->addWidget(name_label, 1);
    state_label = DesktopKit::label(QStringLiteral("…"), 12, DesktopKit::MUTED, true);
    title->addWidget(state_label, 0, Qt::AlignVCenter);
    body->addLayout(title);

    auto* pool = new QHBoxLayout;
    pool->setSpacing(8);
    pool_label = DesktopKit::heading(QStringLiteral("—"), 26);
    pool_label->set_color(DesktopKit::GOLD_2);
    pool->addWidget(pool_label, 0, Qt::AlignBaseline);
    threshold_label = DesktopKit::label(QString(), 14, DesktopKit::MUTED);
    pool->addWidget(threshold_label, 1, Qt::AlignBaseline);
    body->addLayout(pool);

    auto* fill = new QHBoxLayout;
    fill->setSpacing(10);
    bar = new GullakBar;
    fill->addWidget(bar, 1, Qt::AlignVCenter);
    percent_label = DesktopKit::label(QString(), 14, DesktopKit::TEXT_SOFT, true);
    // Reserves room for the number, so that an empty or short text such as "5%" does not lengthen
    // the bar beside it.
    percent_label->setMinimumWidth(44);
    percent_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fill->addWidget(percent_label, 0, Qt::AlignVCenter);
    body->addLayout(fill);

    // For a game that cannot be played play_button stays null, so users of the field must test it.
    if (row.value(QStringLiteral("playable")).toBool()) {
        play_button = DesktopKit::gold_button(QStringLiteral("PLAY"), 40, 15);
        // The handler keeps its own copy of the slug and so does not depend on the art widget
        // still being there.
        const QString slug = art->slug;
        connect(play_button, &QPushButton::clicked, this, [slug]() {
            if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("bet_accepted"));
            if (Router* router = Router::instance()) router->open_game(slug);
        });
        body->addWidget(play_button);
    }
    content()->addLayout(body);
    content()->addStretch(1);
}

void DesktopGullak::Tile::apply_status(const QJsonObject& status) {
    // The three fields are stored before the early return, so they describe the latest status for
    // a disabled gullak too.
    enabled = status.value(QStringLiteral("enabled")).toBool(false);
    progress = percent_of(status.value(QStringLiteral("progress_percent")));
    armed = status.value(QStringLiteral("state")).toString() == QLatin1String("armed");
    // Every text and the bar are reset here, so that no figures from an earlier active status stay
    // on the tile.
    if (!enabled) {
        pool_label->setText(QStringLiteral("Off"));
        threshold_label->setText(QString());
        state_label->setText(QStringLiteral("NOT ACTIVE"));
        state_label->set_color(DesktopKit::MUTED);
        percent_label->setText(QString());
        bar->value = 0.0;
        bar->hot = false;
        bar->update();
        return;
    }
    // An amount that is missing or cannot be parsed is shown as zero.
    pool_label->setText(Points::format(Points::parse_or_zero(status.value(QStringLiteral("pool_balance"))), true));
    threshold_label->setText(
        QStringLiteral("/ ") + Points::format(Points::parse_or_zero(status.value(QStringLiteral("threshold"))), true) +
        QStringLiteral(" pts"));
    // An armed gullak counts as hot whatever its progress: armed at 40 is hot, unarmed at 90 is
    // hot, unarmed at 89.9 is not. The text below tests armed first, so "READY TO BURST" wins over
    // "ALMOST FULL".
    const bool hot = armed || progress >= HOT_PERCENT;
    state_label->setText(armed ? QStringLiteral("READY TO BURST")
                               : hot ? QStringLiteral("ALMOST FULL") : QStringLiteral("COLLECTING"));
    state_label->set_color(hot ? DesktopKit::GOLD : DesktopKit::SUCCESS);
    // The cast cuts the fraction off: 99.9 reads "99%", and "100%" appears only at a full 100. The
    // bar takes the uncut value as a fraction, here 0.999.
    percent_label->setText(QStringLiteral("%1%").arg(int(progress)));
    bar->value = progress / 100.0;
    bar->hot = hot;
    // The bar's value and hot are plain fields, so the repaint has to be asked for.
    bar->update();
}
