#pragma once
// Transcendental functions that give the same bits in every build: written with +, -, *, / and
// the exact operations (sqrt, floor, ldexp, frexp, which IEEE 754 and every C library give
// exactly), in double with a fixed order of operations, rounded to float once at the end. The
// C library's sinf, cosf, atan2f, acosf, expf and powf differ between glibc (the desktop) and
// the browser build's libc in the last bit now and then, which a physics simulation turns into
// a different pile within seconds. Accuracy: within an ulp of float for the game's arguments
// (angles of a few turns, eases on [0, 1]); far arguments (|x| > 1e6 for sin) lose precision
// but stay the same everywhere.
//
// Header-only and free of the engine, so that Bullet's own source can use it too (its
// transcendentals are redirected here when it is built: scripts/bullet-desktop.sh).

#include <cmath>

namespace engine::det {

namespace detail {
constexpr double kPi = 3.14159265358979323846;
// pi/2 in three parts, the first two with trailing zero bits, so that k * part is exact for
// the k of the game's arguments (Cody and Waite's reduction).
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050650619224932e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

// sin and cos of r in [-pi/4, pi/4]: Taylor series, Horner's rule, fixed terms.
inline double SinPoly(double r) {
  const double z = r * r;
  double p = -1.0 / 1307674368000.0;  // -1/15!
  p = p * z + 1.0 / 6227020800.0;     // 1/13!
  p = p * z - 1.0 / 39916800.0;       // -1/11!
  p = p * z + 1.0 / 362880.0;         // 1/9!
  p = p * z - 1.0 / 5040.0;           // -1/7!
  p = p * z + 1.0 / 120.0;            // 1/5!
  p = p * z - 1.0 / 6.0;              // -1/3!
  return r + r * z * p;
}
inline double CosPoly(double r) {
  const double z = r * r;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * z - 1.0 / 87178291200.0;    // -1/14!
  p = p * z + 1.0 / 479001600.0;      // 1/12!
  p = p * z - 1.0 / 3628800.0;        // -1/10!
  p = p * z + 1.0 / 40320.0;          // 1/8!
  p = p * z - 1.0 / 720.0;            // -1/6!
  p = p * z + 1.0 / 24.0;             // 1/4!
  p = p * z - 0.5;
  return 1.0 + z * p;
}
// sin (cos when `cosine`) of any finite x.
inline double SinCos(double x, bool cosine) {
  const double k = std::floor(x * (2.0 / kPi) + 0.5);
  const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  long long q = static_cast<long long>(std::fmod(k, 4.0));
  if (q < 0) q += 4;
  if (cosine) q = (q + 1) % 4;
  switch (q) {
    case 0: return SinPoly(r);
    case 1: return CosPoly(r);
    case 2: return -SinPoly(r);
    default: return -CosPoly(r);
  }
}
// atan of t >= 0.
inline double AtanPositive(double t) {
  double offset = 0.0;
  bool inverted = false;
  if (t > 1.0) {  // atan(t) = pi/2 - atan(1/t)
    t = 1.0 / t;
    inverted = true;
  }
  if (t > 0.41421356237309503) {  // atan(t) = pi/4 + atan((t - 1) / (t + 1))
    t = (t - 1.0) / (t + 1.0);
    offset = kPi / 4.0;
  }
  // atan(u) = 2 atan(u / (1 + sqrt(1 + u^2))): |u| <= 0.2 after it.
  const double u = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = u * u;
  double p = 1.0 / 25.0;
  for (int n = 23; n >= 3; n -= 2) p = p * (-z) + 1.0 / n;
  const double a = offset + 2.0 * (u - u * z * p);
  return inverted ? kPi / 2.0 - a : a;
}
inline double Exp(double x) {
  if (x > 709.0) return HUGE_VAL;
  if (x < -745.0) return 0.0;
  const double k = std::floor(x * 1.44269504088896338700 + 0.5);  // x / ln 2, nearest
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;                 // |r| <= ln(2) / 2
  double p = 1.0;  // 1 + r (1 + r/2 (1 + r/3 (... (1 + r/14))))
  for (int n = 14; n >= 1; --n) p = 1.0 + p * r / n;
  return std::ldexp(p, static_cast<int>(k));
}
// log of x > 0 (finite).
inline double LogPositive(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // x = m 2^e, m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  const double s = (m - 1.0) / (m + 1.0);  // |s| <= 0.172
  const double z = s * s;
  double p = 1.0 / 25.0;
  for (int n = 23; n >= 3; n -= 2) p = p * z + 1.0 / n;
  return (e * kLn2Hi + (e * kLn2Lo + 2.0 * s * z * p)) + 2.0 * s;
}
}  // namespace detail

inline float Sin(float x) {
  if (!std::isfinite(x)) return x - x;  // NaN
  return static_cast<float>(detail::SinCos(x, false));
}
inline float Cos(float x) {
  if (!std::isfinite(x)) return x - x;
  return static_cast<float>(detail::SinCos(x, true));
}
inline float Tan(float x) {
  if (!std::isfinite(x)) return x - x;
  return static_cast<float>(detail::SinCos(x, false) / detail::SinCos(x, true));
}
inline float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double pi = detail::kPi;
  if (y == 0.0f)
    return x > 0.0f || (x == 0.0f && !std::signbit(x)) ? y
                                                       : std::copysign(static_cast<float>(pi), y);
  if (x == 0.0f) return std::copysign(static_cast<float>(pi / 2.0), y);
  double a;
  if (std::isinf(x) || std::isinf(y)) {
    if (std::isinf(x) && std::isinf(y))
      a = x > 0 ? pi / 4.0 : 3.0 * pi / 4.0;
    else if (std::isinf(y))
      a = pi / 2.0;
    else
      a = x > 0 ? 0.0 : pi;
  } else {
    const double t = detail::AtanPositive(std::fabs(static_cast<double>(y) / x));
    a = x > 0.0f ? t : pi - t;
  }
  return static_cast<float>(std::copysign(a, static_cast<double>(y)));
}
inline float Atan(float x) { return Atan2(x, 1.0f); }
inline float Acos(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return (x - x) / (x - x);  // NaN outside [-1, 1]
  const double d = x;
  return static_cast<float>(2.0 * detail::AtanPositive(std::sqrt((1.0 - d) / (1.0 + d))));
}
inline float Asin(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return (x - x) / (x - x);
  const double d = x;
  if (d == 1.0 || d == -1.0) return static_cast<float>(std::copysign(detail::kPi / 2.0, d));
  return static_cast<float>(
      std::copysign(detail::AtanPositive(std::fabs(d) / std::sqrt((1.0 - d) * (1.0 + d))), d));
}
inline float Exp(float x) {
  if (std::isnan(x)) return x;
  return static_cast<float>(detail::Exp(x));
}
inline float Log(float x) {
  if (std::isnan(x) || x < 0.0f) return (x - x) / (x - x);
  if (x == 0.0f) return -HUGE_VALF;
  if (std::isinf(x)) return x;
  return static_cast<float>(detail::LogPositive(x));
}
inline float Pow(float x, float y) {
  if (y == 0.0f || x == 1.0f) return 1.0f;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double dy = y;
  if (x == 0.0f) {
    const bool odd = std::floor(dy) == dy && std::fmod(std::fabs(dy), 2.0) == 1.0;
    if (y > 0.0f) return odd ? x : 0.0f;
    return odd ? std::copysign(HUGE_VALF, x) : HUGE_VALF;
  }
  double sign = 1.0;
  if (x < 0.0f) {
    if (std::floor(dy) != dy) return (x - x) / (x - x);  // a negative base needs a whole power
    if (std::fmod(std::fabs(dy), 2.0) == 1.0) sign = -1.0;
  }
  if (std::isinf(x) || std::isinf(y))
    return static_cast<float>(std::pow(static_cast<double>(x), dy));  // exact special values
  return static_cast<float>(
      sign * detail::Exp(dy * detail::LogPositive(std::fabs(static_cast<double>(x)))));
}

}  // namespace engine::det
