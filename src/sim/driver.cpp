#include "sim/driver.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/json.h"
#include "platform/sdl/screenshot.h"

namespace sim {

namespace {

// Every block kind of a board; `wipe` clears these and nothing else.
constexpr std::string_view kBlockKinds[] = {
    "A",    "B",     "C",        "D",         "E",        "F",           "G",          "H", "I",
    "J",    "K",     "L",        "M",         "N",        "O",           "P",          "Q", "bomb",
    "wild", "brick", "moveleft", "moveright", "movedown", "random_lvl1", "random_lvl5"};

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

bool parse_double(std::string_view s, double& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parse_count(std::string_view s, long long& out, long long max) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out <= max;
}

}  // namespace

Driver::Driver(Options options)
    : options_(std::move(options)), storage_(options_.save_dir), metrics_(options_.assets_dir) {}

Driver::~Driver() = default;

std::optional<std::string> Driver::start() {
  storage_.ensure_directory();
  engine::Services services{&audio_, &storage_, &messages_, &banner_, &power_};
  game_ = std::make_unique<flow::Game>(services,
                                       flow::Game::Options{options_.assets_dir, options_.seed,
                                                           &metrics_});
  if (auto err = game_->load()) return err;
  const int banner_sprite = game_->sprites().id("spr_banner");
  focus_ = std::make_unique<flow::Focus>(game_->world());
  game_->world().after_draw = [this, banner_sprite](engine::DrawList& list) {
    banner_.draw(list, banner_sprite);
    focus_->draw(list);
  };
  game_->launch();
  return std::nullopt;
}

bool Driver::error(std::ostream& out, const std::string& what, int line_no) {
  errors_ = true;
  out << "{\"error\":" << engine::json::quoted(what) << ",\"line\":" << line_no << "}\n";
  return true;
}

bool Driver::press(std::optional<flow::Key> key, std::string_view name, const char* usage,
                   int line_no, std::ostream& out) {
  if (!key) return error(out, std::string(usage) + ": unknown name " + std::string(name), line_no);
  game_->world().step(focus_->press(*key));
  after_frame(out);
  return !ended_;
}

void Driver::answer_focus(std::ostream& out) {
  const flow::FocusView v = focus_->view();
  std::string s = "{\"focus\":{\"x\":";
  engine::json::number(s, v.x);
  s += ",\"y\":";
  engine::json::number(s, v.y);
  s += ",\"kind\":";
  if (v.reached) {
    engine::json::string(s, game_->kinds().info(v.reached->kind()).name);
  } else {
    s += "null";
  }
  s += v.visible ? ",\"visible\":true}}" : ",\"visible\":false}}";
  out << s << "\n";
}

void Driver::after_frame(std::ostream& out) {
  engine::World& w = game_->world();
  if (w.take_restarted()) out << "{\"event\":\"restart\"}\n";
  if (w.quit_requested()) {
    out << "{\"event\":\"quit\"}\n";
    ended_ = true;
  }
}

bool Driver::run_line(std::string_view line, int line_no, std::ostream& out) {
  if (ended_) return false;
  const auto words = split(line);
  if (words.empty() || words[0].starts_with("#")) return true;
  engine::World& w = game_->world();
  state::GameState& st = game_->state();
  const std::string_view cmd = words[0];
  const std::size_t n = words.size();
  auto want = [&](std::size_t lo, std::size_t hi) { return n >= lo && n <= hi; };

  if (cmd == "frames") {
    long long count = 0;
    if (!want(2, 2) || !parse_count(words[1], count, 100'000'000))
      return error(out, "usage: frames N", line_no);
    for (long long i = 0; i < count && !ended_; ++i) {
      w.step();
      after_frame(out);
    }
  } else if (cmd == "tap") {
    double x = 0, y = 0;
    if (!want(3, 3) || !parse_double(words[1], x) || !parse_double(words[2], y))
      return error(out, "usage: tap X Y", line_no);
    focus_->pointer_used();
    w.step({{x, y}});
    after_frame(out);
  } else if (cmd == "tapon") {
    long long index = 0;
    if (!want(2, 3) || (n == 3 && !parse_count(words[2], index, 1'000'000)))
      return error(out, "usage: tapon KIND [I]", line_no);
    const engine::KindId kind = game_->kinds().id(words[1]);
    if (kind < 0) return error(out, "unknown kind: " + std::string(words[1]), line_no);
    std::vector<engine::Entity*> live;
    for (engine::Entity* e : w.all(kind))
      if (e->visible) live.push_back(e);
    if (static_cast<std::size_t>(index) >= live.size())
      return error(out, "no such entity: " + std::string(words[1]), line_no);
    const engine::Entity* e = live[static_cast<std::size_t>(index)];
    engine::Rect r = e->area();
    if (r.empty() && e->sprite >= 0) {
      const auto& s = w.sprites().at(e->sprite);
      r = {e->x() - s.origin_x, e->y() - s.origin_y, double(s.width), double(s.height)};
    }
    if (r.empty()) r = {e->x(), e->y(), 0, 0};
    focus_->pointer_used();
    w.step({{r.x + r.w / 2, r.y + r.h / 2}});
    after_frame(out);
  } else if (cmd == "goto") {
    if (!want(2, 2)) return error(out, "usage: goto SCREEN", line_no);
    long long id = -1;
    int target = w.screen_id(words[1]);
    if (target < 0 && parse_count(words[1], id, 1'000'000) &&
        id < static_cast<long long>(w.screen_count()))
      target = static_cast<int>(id);
    if (target < 0) return error(out, "no such screen: " + std::string(words[1]), line_no);
    w.goto_screen(target);
    after_frame(out);
  } else if (cmd == "spawn") {
    double x = 0, y = 0;
    if (!want(4, 4) || !parse_double(words[2], x) || !parse_double(words[3], y))
      return error(out, "usage: spawn KIND X Y", line_no);
    if (game_->kinds().id(words[1]) < 0)
      return error(out, "unknown kind: " + std::string(words[1]), line_no);
    w.create(words[1], x, y);
    after_frame(out);
  } else if (cmd == "wipe") {
    if (!want(1, 1)) return error(out, "usage: wipe", line_no);
    for (std::string_view k : kBlockKinds) {
      const engine::KindId id = game_->kinds().id(k);
      if (id < 0) continue;
      for (engine::Entity* e : w.all(id)) w.discard(*e);
    }
  } else if (cmd == "set") {
    double v = 0;
    // The game's numbers are whole numbers of modest size; far larger ones
    // could only make it convert out of range.
    if (!want(3, 3) || !parse_double(words[2], v) || std::fabs(v) > 2147483647.0)
      return error(out, "usage: set FIELD VALUE (a number within +-2147483647)", line_no);
    double* f = st.number(words[1]);
    if (!f) return error(out, "unknown field: " + std::string(words[1]), line_no);
    *f = v;
  } else if (cmd == "get") {
    if (!want(2, 2)) return error(out, "usage: get FIELD", line_no);
    std::string value;
    if (double* f = st.number(words[1])) {
      engine::json::number(value, *f);
    } else if (std::string* t = st.text(words[1])) {
      engine::json::string(value, *t);
    } else {
      return error(out, "unknown field: " + std::string(words[1]), line_no);
    }
    out << "{\"get\":" << engine::json::quoted(words[1]) << ",\"value\":" << value << "}\n";
  } else if (cmd == "state") {
    if (!want(1, 1)) return error(out, "usage: state", line_no);
    out << "{\"state\":" << st.to_json() << "}\n";
  } else if (cmd == "screen") {
    if (!want(1, 1)) return error(out, "usage: screen", line_no);
    out << "{\"screen\":{\"id\":" << w.current_screen()
        << ",\"name\":" << engine::json::quoted(w.current_screen_name())
        << ",\"frame\":" << w.frames_run() << "}}\n";
  } else if (cmd == "entities") {
    if (!want(1, 2)) return error(out, "usage: entities [KIND]", line_no);
    engine::KindId kind = -1;
    if (n == 2) {
      kind = game_->kinds().id(words[1]);
      if (kind < 0) return error(out, "unknown kind: " + std::string(words[1]), line_no);
    }
    std::string s = "{\"entities\":[";
    bool first = true;
    for (engine::Entity* e : kind < 0 ? w.all() : w.all(kind)) {
      if (!first) s += ',';
      first = false;
      s += "{\"kind\":";
      engine::json::string(s, game_->kinds().info(e->kind()).name);
      s += ",\"x\":";
      engine::json::number(s, e->x());
      s += ",\"y\":";
      engine::json::number(s, e->y());
      s += e->visible ? ",\"visible\":true" : ",\"visible\":false";
      s += ",\"frame\":";
      engine::json::number(s, std::floor(e->frame));
      s += '}';
    }
    out << s << "]}\n";
  } else if (cmd == "texts") {
    if (!want(1, 1)) return error(out, "usage: texts", line_no);
    std::string s = "{\"texts\":[";
    bool first = true;
    for (const engine::DrawCmd& c : w.last_draw().cmds) {
      if (c.type != engine::DrawCmd::Type::text) continue;
      if (!first) s += ',';
      first = false;
      s += "{\"text\":";
      engine::json::string(s, c.text);
      s += ",\"x\":";
      engine::json::number(s, c.x);
      s += ",\"y\":";
      engine::json::number(s, c.y);
      s += ",\"font\":";
      const auto& fonts = game_->fonts();
      engine::json::string(
          s, c.font >= 0 && c.font < int(fonts.size()) ? fonts[std::size_t(c.font)].name : "");
      s += ",\"colour\":";
      engine::json::string(s, c.colour.hex());
      s += c.align == engine::Align::center ? ",\"align\":\"center\"}" : ",\"align\":\"left\"}";
    }
    out << s << "]}\n";
  } else if (cmd == "messages") {
    if (!want(1, 1)) return error(out, "usage: messages", line_no);
    std::string s = "{\"messages\":[";
    for (std::size_t i = 0; i < messages_.shown().size(); ++i) {
      if (i) s += ',';
      engine::json::string(s, messages_.shown()[i]);
    }
    out << s << "]}\n";
  } else if (cmd == "sounds") {
    if (!want(1, 1)) return error(out, "usage: sounds", line_no);
    std::string s = "{\"sounds\":[";
    bool first = true;
    for (const auto& p : audio_.played()) {
      if (!first) s += ',';
      first = false;
      s += "{\"name\":";
      engine::json::string(s, p.name);
      s += p.loop ? ",\"loop\":true" : ",\"loop\":false";
      s += ",\"priority\":" + std::to_string(p.priority) + "}";
    }
    out << s << "]}\n";
  } else if (cmd == "banner") {
    if (!want(1, 1)) return error(out, "usage: banner", line_no);
    const auto size = banner_.banner_size(0);
    std::string s = "{\"banner\":{\"visible\":";
    s += banner_.visible() ? "true" : "false";
    s += ",\"x\":";
    engine::json::number(s, banner_.x());
    s += ",\"y\":";
    engine::json::number(s, banner_.y());
    s += ",\"width\":";
    engine::json::number(s, size.width);
    s += ",\"height\":";
    engine::json::number(s, size.height);
    out << s << "}}\n";
  } else if (cmd == "screenshot") {
    if (n < 2) return error(out, "usage: screenshot PATH", line_no);
    // The path is the rest of the line, so it may hold blanks.
    std::string path(line.substr(static_cast<std::size_t>(words[1].data() - line.data())));
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r'))
      path.pop_back();
    if (!screenshots_)
      screenshots_ = std::make_unique<platform::ScreenshotRenderer>(
          game_->sprites(), game_->fonts(), game_->assets_dir());
    if (!screenshots_->save_png(w.last_draw(), path))
      return error(out, "cannot write screenshot: " + path, line_no);
    out << "{\"screenshot\":" << engine::json::quoted(path) << "}\n";
  } else if (cmd == "key") {
    if (!want(2, 2)) return error(out, "usage: key NAME", line_no);
    return press(flow::key_named(words[1]), words[1], "usage: key NAME", line_no, out);
  } else if (cmd == "pad") {
    if (!want(2, 2)) return error(out, "usage: pad BUTTON", line_no);
    return press(flow::pad_button_named(words[1]), words[1], "usage: pad BUTTON", line_no, out);
  } else if (cmd == "focus") {
    if (!want(1, 1)) return error(out, "usage: focus", line_no);
    answer_focus(out);
  } else if (cmd == "quit") {
    ended_ = true;
    return false;
  } else {
    return error(out, "unknown command: " + std::string(cmd), line_no);
  }
  return !ended_;
}

}  // namespace sim
