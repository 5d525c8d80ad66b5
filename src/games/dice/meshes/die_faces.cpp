/*
 * Turns a face table into die orientations and reads the face pointing a given way back.
 */
#include "games/dice/meshes/die_faces.h"

#include <algorithm>

Mat3 DieFaces::basis_for(const DieFaceTable& table, int i, double yaw) {
    const DieFace& f = table[std::clamp(i, 0, 5)];
    // The axes are orthonormal, so the transpose is the inverse and takes u to +x, n to +y and v
    // to +z.
    const Mat3 l = Mat3::from_columns(f.u, f.n, f.v);
    return Mat3::ry(yaw) * l.transposed();
}

int DieFaces::facing_symbol(const DieFaceTable& table, const Mat3& b, const Vec3& dir) {
    int best = 0;
    double best_score = (b * table[0].n).dot(dir);
    for (int i = 1; i < 6; ++i) {
        const double score = (b * table[i].n).dot(dir);
        if (score > best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}
