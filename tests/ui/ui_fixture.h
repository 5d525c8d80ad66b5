/*
 * Gives widget tests running services, a shown 720 by 1280 host and a simulated mouse. The gesture
 * helpers all go through mouse(), which sends its event straight to the given widget and returns
 * once it is handled. Sound counts are running totals, so a test compares them before and after an
 * action.
 */
#pragma once

#include "engine/audio_voice.h"
#include "service_fixture.h"
#include "services/sfx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

// Services plus a shown top-level widget to put controls on.
class UiFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(720, 1280);
        host->show();
    }
    void TearDown() override {
        // The host's children are destroyed while the services still exist.
        host.reset();
        ServiceFixture::TearDown();
    }

    // Sounds started so far on the effect players.
    int sounds_played() const {
        int n = 0;
        for (int i = 0; i < Sfx::VOICES; ++i) n += services->sfx()->voice(i)->plays;
        return n;
    }

    static void mouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        const QPointF global = w->mapToGlobal(local);
        // A move is caused by no button; the held one travels in buttons. A release is the
        // reverse, naming the left button with none still held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void press(QWidget* w, QPointF at) { mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    static void move(QWidget* w, QPointF at) { mouse(w, QEvent::MouseMove, at, Qt::LeftButton); }
    static void release(QWidget* w, QPointF at) { mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }
    static void tap(QWidget* w) {
        const QPointF c = QRectF(w->rect()).center();
        press(w, c);
        release(w, c);
    }

    std::unique_ptr<QWidget> host;
};
