#pragma once

#include "ui/screen_base.h"

// Stands in for a route whose screen this build doesn't have yet.
class PlaceholderScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& route, QWidget* parent = nullptr);

    QString route() const { return _route; }

private:
    QString _route;
};
