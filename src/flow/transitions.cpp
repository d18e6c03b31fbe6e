#include "flow/transitions.h"

#include "engine/world.h"
#include "state/game_state.h"

namespace flow {

namespace {

// Counts its frames in a; a closing one switches to nextscreen at its count,
// an opening one removes itself.
template <int Count, int Speed, bool Closing>
class Transition : public engine::Entity {
 public:
  void on_created(engine::World& w) override {
    frame = 0;
    speed = Speed;
    a = 0;
    // Less motion: a plain fade over the same frames.
    if (w.reduced_motion) sprite = w.sprites().id(Closing ? "spr_plain_out" : "spr_plain_in");
  }
  void on_update(engine::World& w) override {
    a += 1;
    if (a != Count) return;
    if (Closing) {
      w.goto_screen(static_cast<int>(state::of(w).nextscreen));
    } else {
      w.remove(*this);
    }
  }

 private:
  int a = 0;
};


template <int Count, int Speed, bool Closing>
void add(engine::KindRegistry& kinds, const char* name, const char* sprite) {
  engine::KindInfo info;
  info.name = name;
  info.sprite = sprite;
  info.area = engine::Rect{};  // overlays take no taps
  info.layer = kTransitionLayer;
  kinds.add<Transition<Count, Speed, Closing>>(std::move(info));
}

}  // namespace

void register_transition_kinds(engine::KindRegistry& kinds) {
  add<15, 2, true>(kinds, "t_checker_end", "spr_fadeout");
  add<15, 2, false>(kinds, "t_checker_start", "spr_fadein");
  add<30, 1, true>(kinds, "fadeout", "spr_fadeout");
  add<30, 1, false>(kinds, "fadein", "spr_fadein");
  add<30, 1, true>(kinds, "t_flood_end", "spr_t_flood_end");
  add<30, 1, false>(kinds, "t_flood_start", "spr_t_flood_start");
  add<30, 1, true>(kinds, "t_stripes_end", "spr_t_stripes_end");
  add<30, 1, false>(kinds, "t_stripes_start", "spr_t_stripes_start");
}

}  // namespace flow
