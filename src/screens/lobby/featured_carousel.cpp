#include "screens/lobby/featured_carousel.h"

#include "engine/clock.h"
#include "screens/lobby/featured_card.h"
#include "services/fx.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

LobbyScreen::FeaturedCarousel::FeaturedCarousel(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installEventFilter(this);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, [this](double dt) { advance(dt); });
}

LobbyScreen::FeaturedCarousel::~FeaturedCarousel() {
    // Those on the shelf as well, while the carousel is still whole.
    qDeleteAll(std::exchange(pages, {}));
}

QSize LobbyScreen::FeaturedCarousel::sizeHint() const { return {640, HEIGHT}; }

void LobbyScreen::FeaturedCarousel::set_rows(const QList<QVariantMap>& rows) {
    _end_drag_watch();
    if (_anim) _anim->stop();
    qDeleteAll(pages);
    pages.clear();
    delete _dots;
    _dots = nullptr;
    index = 0;
    offset = 0.0;
    drag_start = -1.0;
    drag_distance = 0.0;
    elapsed = 0.0;
    for (const QVariantMap& row : rows) {
        auto* page = new FeaturedCard(row, this);
        // Swipes that start on the button still move the pages.
        page->play_button()->installEventFilter(this);
        page->show();
        pages.append(page);
    }
    if (pages.size() > 1) {
        _dots = new QWidget(this);
        _dots->setAttribute(Qt::WA_TransparentForMouseEvents);
        _dots->show();
    }
    _layout();
    update();
}

void LobbyScreen::FeaturedCarousel::set_live(const QString& slug, const QString& text) {
    for (FeaturedCard* page : std::as_const(pages))
        if (page->slug() == slug) page->set_live(text);
}

void LobbyScreen::FeaturedCarousel::set_gullak(const QString& slug, bool enabled, double percent, bool hot) {
    for (FeaturedCard* page : std::as_const(pages))
        if (page->slug() == slug) page->set_gullak(enabled, percent, hot);
}

void LobbyScreen::FeaturedCarousel::go(int i) {
    const int n = int(pages.size());
    if (n == 0) return;
    index = ((i % n) + n) % n;
    elapsed = 0.0;
    if (_anim) _anim->stop();
    const double seconds = Fx::instance() ? Fx::instance()->dur(MOVE_S) : MOVE_S;
    auto* a = new QVariantAnimation(this);
    a->setStartValue(offset);
    a->setEndValue(double(index));
    a->setDuration(std::max(1, int(std::lround(seconds * 1000))));
    a->setEasingCurve(QEasingCurve::OutCubic);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        offset = v.toDouble();
        _layout();
    });
    _anim = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void LobbyScreen::FeaturedCarousel::advance(double dt) {
    if (pages.size() < 2 || dragging()) return;
    if (!Fx::instance() || !Fx::instance()->ambient_motion()) return;
    elapsed += dt;
    if (elapsed >= AUTO_S) go(index + 1);
}

void LobbyScreen::FeaturedCarousel::press(double x) {
    if (pages.size() < 2) return;
    if (_anim) _anim->stop();
    drag_start = x;
    drag_distance = 0.0;
}

void LobbyScreen::FeaturedCarousel::move(double x) {
    if (!dragging()) return;
    drag_distance = x - drag_start;
    offset = index - drag_distance / std::max(1, width());
    _layout();
}

void LobbyScreen::FeaturedCarousel::release(double x) {
    if (!dragging()) return;
    move(x);
    drag_start = -1.0;
    _end_drag_watch();
    if (std::abs(drag_distance) > SWIPE_SHARE * width())
        go(drag_distance < 0 ? index + 1 : index - 1);
    else
        go(index);
}

QPointF LobbyScreen::FeaturedCarousel::_local(QObject* receiver, QPointF pos) const {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return pos;
    if (w == this) return pos;
    QWidget* top = window();
    if (w->window() != top) return QPointF(-1e9, 0);
    return mapFrom(top, w->mapTo(top, pos));
}

void LobbyScreen::FeaturedCarousel::_end_drag_watch() {
    if (!_watching) return;
    _watching = false;
    qApp->removeEventFilter(this);
}

bool LobbyScreen::FeaturedCarousel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // Presses come from the carousel itself and from the page buttons.
        if (watched == qApp || e->button() != Qt::LeftButton || dragging()) return false;
        press(_local(watched, e->position()).x());
        if (dragging() && !_watching) {
            // Follow the pointer wherever the press went: the button may keep it.
            _watching = true;
            qApp->installEventFilter(this);
        }
        return false;
    }
    if (!dragging() || !_watching || qobject_cast<QWidget*>(watched) == nullptr) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window()) return false;
    const double x = _local(watched, e->position()).x();
    if (type == QEvent::MouseMove)
        move(x);
    else if (e->button() == Qt::LeftButton)
        release(x);
    return false;
}

void LobbyScreen::FeaturedCarousel::mousePressEvent(QMouseEvent* event) {
    // Taken, so the moves of the drag come here; the scroll area still sees
    // them through the kit's tap guard.
    event->accept();
}

void LobbyScreen::FeaturedCarousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
}

void LobbyScreen::FeaturedCarousel::_layout() {
    const int w = width();
    const int h = height() - (_dots ? DOTS_HEIGHT : 0);
    for (int i = 0; i < pages.size(); ++i) {
        const QRect at(int(std::lround((i - offset) * w)), 0, w, std::max(0, h));
        FeaturedCard* page = pages[i];
        page->setGeometry(at);
        // Out of sight, a page waits on the shelf, out of the window: each
        // paint of the window walks every widget in it, and a hidden page
        // marks nothing. Its kept pictures are only memory meanwhile,
        // painted again as it slides back in.
        const bool in_sight = at.intersects(rect());
        if (in_sight && page->parentWidget() != this) {
            page->setParent(this);
            page->setGeometry(at);
            page->show();
            // Showing asks, by posted events, for the page and each of its
            // parts to be painted: marked now, they go with this move's
            // paint instead of painting the page whole once more after it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        } else if (!in_sight && page->parentWidget() == this) {
            page->setParent(&_shelf);
            page->release_pictures();
        }
    }
    if (_dots) _dots->setGeometry(0, h, w, DOTS_HEIGHT);
}

void LobbyScreen::FeaturedCarousel::paintEvent(QPaintEvent*) {
    if (!_dots) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(pages.size());
    const double gap = 18.0;
    const double cy = _dots->geometry().center().y() + 2;
    const double x0 = width() / 2.0 - gap * (n - 1) / 2.0;
    for (int i = 0; i < n; ++i)
        KitPaint::disc(p, QPointF(x0 + gap * i, cy), i == index ? 5.5 : 4.0,
                       i == index ? UiKit::GOLD : QColor(255, 255, 255, 60));
}
