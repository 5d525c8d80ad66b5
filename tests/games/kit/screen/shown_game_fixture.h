#pragma once

#include "games/kit/screen/scene_fixture.h"

#include "engine/clock.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/router.h"

#include <QApplication>

// A number game opened through the navigation service into a shown stage,
// driven with the event loop between frames as a real window is.
class ShownGameFixture : public SceneFixture {
protected:
    void live(qint64 ms) {
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) {
            QApplication::processEvents();
            pump();
            clock->advance(Clock::FRAME_MS);
        }
        QApplication::processEvents();
    }
    NumberGameScreen* game() const {
        return qobject_cast<NumberGameScreen*>(services->router()->current_screen());
    }
};
