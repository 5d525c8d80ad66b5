/*
 * Builds and refits toast panels, fades widgets and opens the quit dialog. A new toast and a
 * reused one both get their size from fit_toast, and the panel carries the key of that fit as a
 * property, which lets reuse_toast skip measuring. The fades run a Tween that sets the opacity of
 * the node's NodeEffect.
 */
#include "ui/kit_router.h"

#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/node_effect.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

void KitRouter::install_theme() { UiKit::install_theme(); }

namespace {
// What a toast panel was last sized for: a spare shown again with the same
// words, kind and room keeps its size instead of measuring its text again.
constexpr char TOAST_FIT[] = "mirovel_toast_fit";

QString fit_key(const QString& text, const QString& kind, int max_width) {
    // The text is put in last, so a "%1" inside it isn't taken for a place to fill.
    return QStringLiteral("%1 %2\n%3").arg(kind).arg(max_width).arg(text);
}

// Sized to the text: one line when it fits, wrapped at words otherwise.
void fit_toast(KitPanel* panel, KitLabel* label, const QString& text, const StyleBox& style, int max_width) {
    label->setText(text);
    const int pads = int(2 * style.pad);
    // Taking the larger of the two keeps the upper bound from falling below the lower one, which
    // std::clamp requires. With 20 of padding a side and room for 600, above the minimum, the text
    // gets at most 560.
    const int inner_max = std::max(Router::TOAST_MIN_WIDTH, max_width) - pads;
    const int text_w = QFontMetrics(label->font()).horizontalAdvance(text) + 4;
    const int width = std::clamp(text_w, Router::TOAST_MIN_WIDTH - pads, inner_max);
    label->setFixedWidth(width);
    // A spare toast's label is still as tall as the words it showed last,
    // and a label measures no shorter than its minimum.
    label->setMinimumHeight(0);
    label->setFixedHeight(label->heightForWidth(width));
    // Comes last, because the panel's hint is worked out from the label's fixed size.
    panel->setFixedSize(panel->sizeHint());
}
}  // namespace

// The panel comes back without a parent, so the caller has to give it one or delete it.
KitPanel* KitRouter::toast_panel(const QString& text, const QString& kind, int max_width) {
    const StyleBox style = UiKit::toast_style(kind);
    auto* panel = new KitPanel(style);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    KitLabel* label = UiKit::label(text, Router::TOAST_FONT, UiKit::TEXT);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    panel->add(label);
    fit_toast(panel, label, text, style, max_width);
    panel->setProperty(TOAST_FIT, fit_key(text, kind, max_width));
    return panel;
}

bool KitRouter::reuse_toast(QWidget* node, const QString& text, const QString& kind, int max_width) {
    // A null node or a widget without a label of its own ends in false, and nothing has been
    // changed by then.
    auto* panel = qobject_cast<KitPanel*>(node);
    auto* label = panel ? panel->findChild<KitLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!label) return false;
    // Its last fades must not reach the new toast.
    for (Tween* t : panel->findChildren<Tween*>(QString(), Qt::FindDirectChildrenOnly)) t->stop();
    // Qt deletes the effect here, which puts a faded panel back to full opacity.
    panel->setGraphicsEffect(nullptr);
    const StyleBox style = UiKit::toast_style(kind);
    panel->set_style(style);
    const QString key = fit_key(text, kind, max_width);
    // The label's own text is compared too, as it could have been changed since the key was
    // stored.
    if (panel->property(TOAST_FIT).toString() == key && label->text() == text) return true;
    fit_toast(panel, label, text, style, max_width);
    panel->setProperty(TOAST_FIT, key);
    return true;
}

QWidget* KitRouter::toast(const QString& text, const QString& kind, int max_width) {
    return toast_panel(text, kind, max_width);
}

void KitRouter::fade_in(QWidget* node, double seconds) {
    NodeEffect* effect = NodeEffect::on(node);
    if (!effect) return;
    // Set before the tween starts, so the node can't show at full opacity for a moment.
    effect->set_opacity(0.0);
    QPointer<NodeEffect> guard(effect);
    Tween::run(
        node, seconds, QEasingCurve::Linear,
        [guard](double k) {
            // The effect can be deleted in mid-fade, as reuse_toast does, so each step checks that
            // it is still there.
            if (guard) guard->set_opacity(k);
        },
        [node]() { NodeEffect::settle(node); });
}

// Changes the opacity only: at the end the node is still in place, invisible, and hiding or
// removing it is left to the caller.
void KitRouter::fade_out(QWidget* node, double seconds) {
    QPointer<NodeEffect> effect = NodeEffect::on(node);
    if (!effect) return;
    Tween::run(node, seconds, QEasingCurve::Linear, [effect](double k) {
        if (effect) effect->set_opacity(1.0 - k);
    });
}

RouterKit::Dialog KitRouter::open_quit_dialog(QWidget* screen, const QString& title, int width) {
    auto* dialog = new Modal(title, width);
    KitBox* row = UiKit::hbox(12);
    QPushButton* stay = UiKit::secondary(QStringLiteral("Stay"));
    QPushButton* quit = UiKit::primary(QStringLiteral("Exit"));
    // Equal widths whatever the captions.
    for (QPushButton* b : {stay, quit}) {
        // Ignoring the captions' width leaves only the equal stretch of 1 to divide the row.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->add(b, 1);
    }
    QObject::connect(stay, &QPushButton::clicked, dialog, &Modal::close);
    // Queued, so the application quits from the event loop after the click has been handled, not
    // in the middle of it.
    QObject::connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    dialog->body()->add(row);
    dialog->open_on(screen);
    return {dialog, dialog};
}
