#pragma once

#include "service_fixture.h"

#include "services/fx.h"

#include <QApplication>
#include <QWidget>

#include <memory>

// The services on a manual clock and a shown window to put game-kit widgets
// in, with quality and reduced motion set as a test needs.
class KitFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
    }
    void TearDown() override {
        window.reset();
        ServiceFixture::TearDown();
    }

    Fx* fx() const { return services->fx(); }
    void set_quality(int q) { fx()->set_quality(q); }
    void set_reduced(bool on) { fx()->set_reduced_motion(on); }

    // Advances the clock by ms, letting posted events (deferred deletes,
    // layout) run between frames.
    void advance(qint64 ms) {
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) {
            QCoreApplication::processEvents();
            clock->advance(std::min<qint64>(Clock::FRAME_MS, ms - t));
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> window;
};
