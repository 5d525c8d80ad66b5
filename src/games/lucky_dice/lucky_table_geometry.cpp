/*
 * Stands a board on its footprint: the bottom edge is placed first, and the centre follows half a
 * height up the leaning face.
 */
#include "games/lucky_dice/lucky_table_geometry.h"

Xform LuckyTableGeometry::board_transform(int i) {
    const QRectF foot = i == 0 ? LOGO : PLAQUE;
    const Vec3 c = d2w(foot.center());
    const Mat3 r = Mat3::rx(-BOARD_LEAN);
    const Vec3 bottom{c.x, FELT_Y + BOARD_FOOT_RISE, c.z + BOARD_FOOT_DZ};
    return {r, bottom + r * Vec3{0, BOARD_SIZE.height() / 2, 0}};
}
