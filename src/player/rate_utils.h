#pragma once
// Whether the player has been sent to the store page to rate the game, and the sending.
//
// Depends on engine::Prefs and engine::Application::OpenURL (SDL_OpenURL, never a shell;
// headless runs only record and log the address). Reports nothing back to the caller.

class RateUtils {
 public:
  RateUtils() = delete;

  static constexpr const char* RatedKey = "is_rated";
  // {0}: the application's package identifier.
  static constexpr const char* StoreUrlFormat = "market://details?id={0}";

  // True only when the stored value is exactly 1.
  static bool IsRated();
  // Stores the flag first, then opens the store page; the flag stays set even when nothing can
  // open the address, so the end screen stops offering the rate popup either way.
  static void Rate();
};
