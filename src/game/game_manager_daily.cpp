// The daily level: which campaign level a date plays, and what its end keeps and shares.
#include <fmt/format.h>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "game/game_manager.h"
#include "game/global_data.h"
#include "player/daily_record.h"
#include "services/analytics.h"

int32_t GameManager::DailyLevelFor(const DailyDate& date) {
  // A level file is read once a run: the choice looks at the upper part of the campaign.
  static std::map<int32_t, std::optional<DailyCandidate>> known;
  const int32_t total = std::max(GlobalData::Instance()->GetTotalLevel(), 1);
  const int32_t level = DailyLevel::Choose(date, total, [](int32_t n) {
    auto [it, added] = known.try_emplace(n);
    if (!added) return it->second;
    auto text = engine::Resources::LoadText(fmt::format("Levels/{}", n));
    auto data = text ? LevelData::FromJson(*text) : std::nullopt;
    if (data && data->RangeProblem().empty())
      it->second = DailyCandidate{n, data->comboCount * 3, data->objectType == "Square"};
    return it->second;
  });
  if (level > 0) return level;
  engine::Log::Error("No campaign level can be the daily level of {}; playing level 1",
                     date.ToString());
  return 1;
}

void GameManager::EndDaily(bool won) {
  // game_end's level for a daily is its date as a number (20270104): never a campaign level,
  // and the same for every player of that day.
  Analytics::GameEnd(daily->number(), score, won ? "win" : "lose", gameDuration,
                     gameDuration / static_cast<float>(levelData.comboCount), false);
  DailyResult run;
  run.won = won;
  run.stars = GetStars(won);
  run.tenthsLeft = static_cast<int32_t>(std::floor(std::max(remainTime, 0.0f) * 10.0f));
  DailyRecord::Record(*daily, run);
  if (!won) dailyRow += "\u2715";  // ✕: the clock ran out
  const int32_t seconds = run.tenthsLeft / 10;
  std::string stars;
  for (int i = 0; i < 3; ++i) stars += i < run.stars ? "\u2605" : "\u2606";  // ★ ☆
  dailyShare = fmt::format("Tripile daily {} {} {}:{:02} left\n{}", daily->ToString(), stars,
                           seconds / 60, seconds % 60, dailyRow);
  engine::Log::Info("Daily {} ended: {}", daily->ToString(), won ? "won" : "lost");
}

std::string GameManager::DailyShareLine() const { return daily ? dailyShare : std::string(); }

void GameManager::StartDaily() {
  daily = DailyDate::TodayUtc();
  InitGame(false);
}
