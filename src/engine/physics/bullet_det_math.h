#pragma once
// Forced (-include) into Bullet's own build (scripts/bullet-desktop.sh, scripts/web-deps.sh) and
// into every source of ours that includes Bullet's headers (CMakeLists.txt): Bullet's float
// transcendentals (btSin, btCos, btAcos, btPow ... in LinearMath/btScalar.h call sinf, cosf,
// acosf, powf ...) then use the same-everywhere implementations of engine/core/det_math.h
// instead of the C library's, so a step gives the same bits on the desktop and in the browser.
// sqrtf and fmodf are exact in every C library and stay.

#include <math.h>

#include <cmath>

#include "../core/det_math.h"

#define sinf(x) ::engine::det::Sin(x)
#define cosf(x) ::engine::det::Cos(x)
#define tanf(x) ::engine::det::Tan(x)
#define asinf(x) ::engine::det::Asin(x)
#define acosf(x) ::engine::det::Acos(x)
#define atanf(x) ::engine::det::Atan(x)
#define atan2f(y, x) ::engine::det::Atan2(y, x)
#define expf(x) ::engine::det::Exp(x)
#define logf(x) ::engine::det::Log(x)
#define powf(x, y) ::engine::det::Pow(x, y)
