/*
 * Keeps a rated flag in the preferences store and opens the store page built from the
 * application's own identifier.
 */
#include "player/rate_utils.h"

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/storage/prefs.h"

using engine::Prefs;

bool RateUtils::IsRated() { return Prefs::GetInt(RatedKey, 0) == 1; }

void RateUtils::Rate() {
  Prefs::SetInt(RatedKey, 1);
  engine::Application::OpenURL(
      fmt::format(fmt::runtime(StoreUrlFormat), engine::Application::identifier()));
}
