#include "drivers/player_model.h"

#include <algorithm>
#include <cmath>

namespace {
// A uniform draw in (0, 1), from the generator's bits (the same on every platform, unlike the
// standard distributions).
double Uniform(std::mt19937_64& rng) {
  return (static_cast<double>(rng() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}
double Normal(std::mt19937_64& rng) {  // Box-Muller
  const double u = Uniform(rng), v = Uniform(rng);
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}
}  // namespace

PlayerModel::PlayerModel(uint64_t seed) : rng_(seed) {
  speed_ = std::exp(SpeedSigma * Normal(rng_));
  care_ = std::exp(CareSigma * Normal(rng_));
}

double PlayerModel::ItemSeconds(const SearchScene& scene) const {
  const double pictures = std::max(1, scene.pictures);
  const double variety = std::min(1.2, UniformShare + (1.0 - UniformShare) * std::log2(pictures) /
                                                          std::log2(ReferencePictures));
  const double hidden = std::clamp(static_cast<double>(scene.hidden), 0.0, 1.0);
  return SecondsPerItem * variety * (1.0 + OcclusionCost * hidden) *
         (scene.objects ? ObjectCost : 1.0);
}

double PlayerModel::ExpectedTapSeconds(const SearchScene& scene) const {
  const int n = std::max(0, scene.inView);
  // A self-terminating search in random order meets the first of k targets among n after
  // (n + 1) / (k + 1) inspections on average.
  const double inspected =
      scene.copies < 0 ? std::min(n, GlanceItems) : (n + 1.0) / (std::max(1, scene.copies) + 1.0);
  const double motor = FittsA + FittsB * std::log2(std::max(0.0f, scene.reach) + 1.0);
  return BaseSeconds + inspected * ItemSeconds(scene) + motor;
}

double PlayerModel::Spread(double seconds) {
  const double body = seconds * std::exp(TapSigma * Normal(rng_) - 0.5 * TapSigma * TapSigma);
  const double tail = -TailSeconds * std::log(Uniform(rng_));
  return speed_ * (body + tail);
}

double PlayerModel::TapSeconds(const SearchScene& scene) {
  return Spread(ExpectedTapSeconds(scene));
}

double PlayerModel::ScanSeconds(const SearchScene& scene) {
  // Target absent: every piece in view is looked at once.
  return Spread(BaseSeconds + std::max(0, scene.inView) * ItemSeconds(scene));
}

bool PlayerModel::WrongTap(const SearchScene& scene) {
  const double p =
      std::min(ErrorMax, care_ * (ErrorBase + ErrorPerItem * std::max(0, scene.inView)));
  return Uniform(rng_) < p;
}
