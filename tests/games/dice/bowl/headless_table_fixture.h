#pragma once

#include <QCoreApplication>
#include <QRect>

#include <memory>

#include "games/kit/screen/kit_fixture.h"

// A game's table on its headless stage, W x H in a shown window, on the
// manual clock.
template <class Table, class NullStage, int W, int H>
class HeadlessTableFixture : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto s = std::make_unique<NullStage>();
        stage = s.get();
        table = new Table(std::move(s), window.get());
        table->setGeometry(0, 0, W, H);
        table->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        table = nullptr;
        stage = nullptr;
        KitFixture::TearDown();
    }

    Table* table = nullptr;
    NullStage* stage = nullptr;
};
