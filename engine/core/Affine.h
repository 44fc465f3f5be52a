#pragma once

#include "engine/core/Vec2.h"

#include <cmath>
#include <numbers>

namespace engine {

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine Identity() { return {}; }

    // Translation * rotation (degrees, counter-clockwise) * scale, the order a node applies them.
    static Affine FromTRS(float x, float y, float degrees, float sx, float sy) {
        Affine m;
        if (degrees == 0.0f) {
            m.a = sx;
            m.d = sy;
        } else {
            const float r = degrees * std::numbers::pi_v<float> / 180.0f;
            const float cs = std::cos(r);
            const float sn = std::sin(r);
            m.a = cs * sx;
            m.b = sn * sx;
            m.c = -sn * sy;
            m.d = cs * sy;
        }
        m.tx = x;
        m.ty = y;
        return m;
    }

    // this * o: applies o first, then this.
    Affine operator*(const Affine& o) const {
        Affine m;
        m.a = a * o.a + c * o.b;
        m.b = b * o.a + d * o.b;
        m.c = a * o.c + c * o.d;
        m.d = b * o.c + d * o.d;
        m.tx = a * o.tx + c * o.ty + tx;
        m.ty = b * o.tx + d * o.ty + ty;
        return m;
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    float Determinant() const { return a * d - b * c; }

    // The inverse; a degenerate transform (zero scale) gives the zero transform so nothing can hit it.
    Affine Inverse() const {
        const float det = Determinant();
        if (det == 0.0f || !std::isfinite(det)) return Affine{0, 0, 0, 0, 0, 0};
        const float inv = 1.0f / det;
        Affine m;
        m.a = d * inv;
        m.b = -b * inv;
        m.c = -c * inv;
        m.d = a * inv;
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        return m;
    }
};

} // namespace engine
