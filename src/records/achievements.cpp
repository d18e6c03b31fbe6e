// The 21 achievement slots: start-up, the level-clear and paid-restart
// steps with their announcements, and the achievements screen.
#include <utility>

#include "engine/world.h"
#include "shared/screens.h"
#include "records/registration.h"
#include "records/records.h"
#include "records/save_files.h"
#include "state/game_state.h"

namespace records {

namespace {

using engine::World;
using state::GameState;

void announce(World& w, std::string_view text) {
  w.services().message_box().show(w.tr(text));
}

// Loads the slots once, before the first level. The streaks start afresh
// at every start unless the file shows their threshold already reached.
class AchievementComputer : public engine::Entity {
 public:
  void on_created(World& w) override {
    script_check_achievements(w);
    script_achievement_load(w);
    w.random().seed_from_clock();
    GameState& st = state::of(w);
    for (int k = 1; k <= kSlots; ++k)
      if (k < 7 || k > 9) st.slot(k) = st.achievement[k];
    st.norestart10 = 1;
    st.norestart25 = 1;
    st.norestart50 = 1;
    if (st.achievement[7] >= 10) st.norestart10 = 11;
    if (st.achievement[8] >= 25) st.norestart25 = 26;
    if (st.achievement[9] >= 50) st.norestart50 = 51;
  }
};

// Reads the file again, so the screen shows the slots as last saved.
class AchPage : public engine::Entity {
 public:
  void on_tap(World& w) override {
    script_achievement_load(w);
    w.goto_screen(std::string_view("room_achievements"));
  }
};

struct Row {
  const char* kind;
  const char* label;
  bool (*lit)(const GameState&);
};

constexpr Row kRows[] = {
    {"ach_lvl10", "Level 10 Complete", [](const GameState& s) { return s.level10ach == 1; }},
    {"ach_lvl20", "Level 20 Complete", [](const GameState& s) { return s.level20ach == 1; }},
    {"ach_lvl30", "Level 30 Complete", [](const GameState& s) { return s.level30ach == 1; }},
    {"ach_lvl_50", "Level 50 Complete", [](const GameState& s) { return s.level50ach == 1; }},
    {"ach_lvl_75", "All Levels Complete", [](const GameState& s) { return s.level100ach == 1; }},
    {"ach_10inrow", "10 Levels without a restart!",
     [](const GameState& s) { return s.achievement[7] >= 10; }},
    {"ach_25inrow", "25 Levels without a restart!",
     [](const GameState& s) { return s.achievement[8] >= 25; }},
    {"ach_50inrow", "50 Levels without a restart!",
     [](const GameState& s) { return s.achievement[9] >= 50; }},
    {"ach_5000_saved", "5000 TuVi's Saved",
     [](const GameState& s) { return s.matched50000ach >= 5000; }},
    {"ach_20000_saved", "20000 TuVi's Saved",
     [](const GameState& s) { return s.matched50000ach >= 20000; }},
    {"ach_50000_saved", "50000 TuVi's Saved",
     [](const GameState& s) { return s.matched50000ach >= 50000; }},
    {"ach_25_restarts", "25 Restarts", [](const GameState& s) { return s.restartach25 >= 25; }},
    {"ach_100_restarts", "100 Restarts", [](const GameState& s) { return s.restartach100 >= 100; }},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// The top of row r's label, r from 0.
constexpr double label_y(int r) {
  return 116 + 48 * r;
}

// Frame 1 when earned, frame 0 when not; decided once, on entering the screen.
template <int R>
class Sticker : public engine::Entity {
 public:
  void on_created(World& w) override {
    speed = 0;
    frame = kRows[R].lit(state::of(w)) ? 1 : 0;
  }
};

class AchDraw : public engine::Entity {
 public:
  void on_draw(World& w, engine::DrawList& out) override {
    for (int r = 0; r < kRowCount; ++r)
      w.draw_text(out, kRows[r].label, 70, label_y(r), shared::font_x_size14,
                  engine::Colour::rgb(0xFF00FF), engine::Align::left);
  }
};

template <int... R>
void add_stickers(engine::KindRegistry& kinds, std::integer_sequence<int, R...>) {
  (kinds.add<Sticker<R>>({.name = kRows[R].kind,
                          .sprite = "spr_achievement_sticker",
                          .area = engine::Rect{},
                          .layer = kTextLayer}),
   ...);
}

}  // namespace

void script_achievement_level_clear(World& w) {
  GameState& st = state::of(w);
  // The clear of level 9 earns "Level 10 Complete", and so on.
  const std::pair<int, double GameState::*> reached[] = {{9, &GameState::level10ach},
                                                         {19, &GameState::level20ach},
                                                         {29, &GameState::level30ach},
                                                         {49, &GameState::level50ach},
                                                         {shared::kLastPlayedLevel, &GameState::level100ach}};
  const int level = shared::current_level(w);
  for (const auto& [n, field] : reached)
    if (level == n && st.*field == 0) st.*field = 1;
  // Equality on purpose: these show at every clear while the count stays.
  if (st.restartach25 == 25) announce(w, "Achievement Earned: 25 Restarts!");
  if (st.restartach100 == 100) announce(w, "Achievement Earned: 100 Restarts!");
  if (st.norestart10 == 10) announce(w, "Achievement Earned: 10 Levels without a Restart!");
  if (st.norestart25 == 25) announce(w, "Achievement Earned: 25 Levels without a Restart!");
  if (st.norestart50 == 50) announce(w, "Achievement Earned: 50 Levels without a Restart!");
  // Each jump leaves its window, so a tile announcement shows once.
  if (st.matched50000ach >= 5000 && st.matched50000ach < 5100) {
    announce(w, "Achievement Earned: 5000 TuVi's Saved!");
    st.matched50000ach = 5101;
  }
  if (st.matched50000ach >= 20000 && st.matched50000ach < 20100) {
    announce(w, "Achievement Earned: 20000 TuVi's Saved!");
    st.matched50000ach = 20101;
  }
  if (st.matched50000ach >= 50000 && st.matched50000ach < 50100) {
    announce(w, "Achievement Earned: 50000 TuVi's Saved!");
    st.matched50000ach = 50101;
  }
  script_achievement_save(w);
  script_achievement_load(w);
}

void script_achievement_paid_restart(World& w) {
  GameState& st = state::of(w);
  st.restartach25 += 1;
  st.restartach100 += 1;
  // A streak that has reached its threshold is kept.
  if (st.norestart10 < 10) st.norestart10 = 1;
  if (st.norestart25 < 25) st.norestart25 = 1;
  if (st.norestart50 < 50) st.norestart50 = 1;
  script_achievement_save(w);
  script_achievement_load(w);
}

std::vector<engine::Placement> achievement_placements() {
  std::vector<engine::Placement> out{{"ach_draw", 0, 0}};
  // Each sticker stands left of its label, centred on the text's line.
  for (int r = 0; r < kRowCount; ++r) out.push_back({kRows[r].kind, 20, label_y(r) - 8});
  return out;
}

void register_achievement_kinds(engine::KindRegistry& kinds) {
  kinds.add<AchievementComputer>({.name = "achivement_computer", .area = engine::Rect{}});
  kinds.add<AchPage>({.name = "ach_page", .keys = engine::Keys::button, .sprite = "spr_btn_achievements", .layer = kTextLayer});
  kinds.add<AchDraw>({.name = "ach_draw", .area = engine::Rect{}, .layer = kTextLayer});
  add_stickers(kinds, std::make_integer_sequence<int, kRowCount>{});
}

}  // namespace records
