/*
 * Paints a shaded disc, a ring and a centred initial, all scaled to the widget's shorter side, and
 * lets mouse events through to what lies beneath.
 */
#include "screens/lobby/avatar.h"

#include "services/models/account_actions.h"

#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

LobbyScreen::Avatar::Avatar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

QString LobbyScreen::Avatar::initial_of(const QString& name) { return AccountActions::initial_of(name); }

void LobbyScreen::Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF r = rect();
    const QPointF c = r.center();
    const double radius = std::min(r.width(), r.height()) / 2.0 - 2.0;
    // The centre sits half a radius up and left, so the far rim, 1.5 radii away, lies past the
    // gradient's 1.4 and takes the end colour.
    QRadialGradient fill(c - QPointF(radius * 0.3, radius * 0.4), radius * 1.4);
    fill.setColorAt(0.0, UiKit::PANEL_2);
    fill.setColorAt(1.0, UiKit::BG);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, radius, radius);
    KitPaint::circle(p, c, radius - 1.5, 72, UiKit::GOLD, 3.0);
    p.setPen(UiKit::GOLD_2);
    p.setFont(UiKit::sized(UiKit::black_font(), int(radius * 0.95)));
    p.drawText(r, Qt::AlignCenter, initial);
}
