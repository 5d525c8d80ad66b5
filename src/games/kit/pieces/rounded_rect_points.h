#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// The polygon of r with corners rounded by radius (held between 0 and half
// the shorter side), each corner an arc of segs segments: 4 (segs + 1)
// points from (right, bottom - radius), clockwise on screen, not closed.
// Shared by the table and board views that fill or project such outlines
// themselves.
QList<QPointF> rounded_rect_points(const QRectF& r, double radius, int segs);
