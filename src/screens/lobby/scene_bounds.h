#pragma once

#include <QPaintDevice>
#include <QRectF>

#include <memory>

class QPaintEngine;

// Where a painting would land, without painting it: a painter on this device
// draws nothing and only gathers the bounds of each shape, image and text
// run in the device's coordinates, transforms and pen widths counted. Cheap
// enough to ask every frame where a moving picture lies.
class SceneBounds : public QPaintDevice {
public:
    SceneBounds();
    ~SceneBounds() override;

    // Everything drawn since the device was made; empty when nothing was.
    QRectF bounds() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> _engine;
};
