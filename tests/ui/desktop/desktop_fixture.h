/*
 * Gives UI tests services with the desktop feature on and a stage of landscape size, and a sign-in
 * that sets the session's fields directly without a request.
 */
#pragma once

#include "screens/screen_fixture.h"

#include "services/app_config.h"
#include "services/session.h"
#include "ui/desktop/desktop_shell.h"

#include <QApplication>
#include <QDateTime>

// The desktop edition's services over the scripted transport, its window at
// the landscape base size.
class DesktopFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        DesktopShell::reset_page_factories();
        BuildFeatures desktop = dev_features();
        desktop.desktop = true;
        make_services(desktop);
        show_desktop();
    }
    void show_desktop() {
        Stage* stage = services->router()->stage();
        stage->resize(Router::LANDSCAPE_SIZE);
        stage->show();
        // Focus moves only inside the active window.
        QApplication::setActiveWindow(stage);
    }
    void TearDown() override {
        // The factories are static and outlive the test, so one that a test replaced would
        // otherwise reach the next.
        DesktopShell::reset_page_factories();
        ScreenFixture::TearDown();
    }

    void sign_in_locally(const QJsonObject& user = {{"username", "ana"}, {"name", "Ana"}, {"role", "player"}}) {
        api()->token = QStringLiteral("test-token");
        // An hour ahead by the real clock, so the session does not count as expired during a test.
        services->session()->expires_at = QDateTime::currentSecsSinceEpoch() + 3600;
        services->session()->user = user;
    }
};
