// tuvis-solve: finds taps that clear a level, for every draw of its spawners.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_file.h"
#include "solve/model.h"
#include "solve/script.h"
#include "solve/search.h"

namespace {

constexpr const char* kUsage =
    "usage: tuvis-solve [options] LEVEL_FILE...\n"
    "Finds a sequence of taps that clears each level, for every draw of its\n"
    "spawners, and prints the taps as cells 'c,r', one a line.\n"
    "  --json          one JSON object a level file instead\n"
    "  --script        a tuvis-sim script playing the clear (one file only)\n"
    "  --draw KINDS    the spawners' tiles for --script, e.g. ABD (default: the first draw)\n"
    "  --playouts N    also play N random play-throughs a draw; report the share that clears\n"
    "  --seed S        seed of the play-throughs (default 1)\n"
    "  --first-moves   also count the first taps after which a clear is still possible\n"
    "  --max-nodes N   give up after N boards a draw\n"
    "  --first-failure stop at the first draw that is not cleared\n"
    "Exit status: 0 every level cleared, 1 a level is unsolvable, 2 bad usage or\n"
    "level file, 3 the search gave up.\n";

bool tutorial_kind(std::string_view k) {
  return k == "tut_next_lvl1" || k == "helpbubble" || k == "pointing_finger" || k == "tutfrost" ||
         k == "tut_blackbar";
}

const char* outcome_name(solve::Outcome o) {
  switch (o) {
    case solve::Outcome::solved: return "solved";
    case solve::Outcome::unsolvable: return "unsolvable";
    default: return "gave_up";
  }
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string json_moves(const std::vector<solve::Move>& moves) {
  std::string out = "[";
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (i) out += ",";
    out += "[" + std::to_string(moves[i].c) + "," + std::to_string(moves[i].r) + "]";
  }
  return out + "]";
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", s);
  return buf;
}

struct Options {
  bool json = false;
  bool script = false;
  bool first_moves = false;
  bool draw_given = false;
  bool first_failure = false;
  std::string draw;
  int playouts = 0;
  std::uint64_t seed = 1;
  solve::SearchLimits limits;
  std::vector<std::string> files;
};

struct DrawReport {
  std::string draw;
  solve::SearchResult search;
  solve::PlayoutResult playouts;
  solve::FirstMoves first;
};

bool parse_number(const char* s, std::uint64_t& out) {
  char* end = nullptr;
  if (!s || !*s || *s == '-') return false;
  out = std::strtoull(s, &end, 10);
  return *end == '\0';
}

// Returns the exit status for the file.
int run_file(const std::string& path, const Options& opt) {
  const board::LevelResult loaded = board::load_level_file(path, 0, tutorial_kind);
  if (const auto* err = std::get_if<board::LevelError>(&loaded)) {
    std::cerr << err->what() << "\n";
    return 2;
  }
  const board::LevelLayout& layout = std::get<board::LevelLayout>(loaded);
  solve::Rows rows;
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = layout.rows[r];

  std::vector<std::string> draws = solve::all_draws(rows);
  if (opt.script) {
    if (opt.draw_given) {
      const std::size_t need = solve::spawner_cells(rows).size();
      bool ok = opt.draw.size() == need;
      if (ok) {
        ok = false;
        for (const std::string& d : draws) ok = ok || d == opt.draw;
      }
      if (!ok) {
        std::cerr << path << ": --draw needs " << need << " kinds the spawners can draw\n";
        return 2;
      }
      draws = {opt.draw};
    } else {
      draws.resize(1);
    }
  }

  std::vector<DrawReport> reports;
  int status = 0;
  double total_seconds = 0;
  std::uint64_t total_nodes = 0;
  int tiles = 0;
  for (const std::string& d : draws) {
    DrawReport rep;
    rep.draw = d;
    const std::optional<solve::Board> start = solve::Board::from_rows(solve::with_draw(rows, d));
    if (!start) {
      std::cerr << path << ": the layout is no board\n";
      return 2;
    }
    tiles = start->tiles();
    rep.search = solve::find_clear(*start, opt.limits);
    total_seconds += rep.search.seconds;
    total_nodes += rep.search.nodes;
    if (rep.search.outcome == solve::Outcome::solved && !solve::clears(*start, rep.search.moves)) {
      std::cerr << path << ": internal fault: the found taps do not clear the board\n";
      return 3;
    }
    if (opt.playouts > 0) rep.playouts = solve::random_playouts(*start, opt.playouts, opt.seed);
    if (opt.first_moves) rep.first = solve::winning_first_moves(*start, opt.limits);
    if (rep.search.outcome == solve::Outcome::unsolvable) status = std::max(status, 1);
    if (rep.search.outcome == solve::Outcome::gave_up) status = 3;
    reports.push_back(std::move(rep));
    if (opt.first_failure && status != 0) break;
  }
  const bool all_solved = status == 0;

  if (opt.script) {
    const DrawReport& rep = reports.front();
    if (rep.search.outcome != solve::Outcome::solved) {
      std::cout << outcome_name(rep.search.outcome) << "\n";
      return status;
    }
    solve::ScriptPlan plan;
    plan.level = layout.number;
    plan.layout = rows;
    plan.draw = rep.draw;
    plan.moves = rep.search.moves;
    for (const board::Placement& p : layout.places)
      plan.overlay = plan.overlay || p.kind == "tut_next_lvl1";
    std::cout << solve::sim_script(plan);
    return status;
  }

  if (opt.json) {
    std::ostringstream o;
    o << "{\"file\":" << json_string(path) << ",\"level\":" << layout.number
      << ",\"tiles\":" << tiles << ",\"spawners\":" << solve::spawner_cells(rows).size()
      << ",\"outcome\":\""
      << (all_solved
              ? "solved"
              : outcome_name(status == 1 ? solve::Outcome::unsolvable : solve::Outcome::gave_up))
      << "\",\"nodes\":" << total_nodes << ",\"seconds\":" << seconds(total_seconds)
      << ",\"draws\":[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const DrawReport& rep = reports[i];
      if (i) o << ",";
      o << "{\"draw\":" << json_string(rep.draw) << ",\"outcome\":\""
        << outcome_name(rep.search.outcome) << "\",\"moves\":" << json_moves(rep.search.moves)
        << ",\"nodes\":" << rep.search.nodes << ",\"seconds\":" << seconds(rep.search.seconds);
      if (opt.playouts > 0) {
        o << ",\"playouts\":{\"trials\":" << rep.playouts.trials
          << ",\"cleared\":" << rep.playouts.cleared << ",\"seed\":" << opt.seed << "}";
      }
      if (opt.first_moves) {
        o << ",\"first_moves\":{\"total\":" << rep.first.total
          << ",\"winning\":" << rep.first.winning << ",\"unknown\":" << rep.first.unknown
          << ",\"winners\":" << json_moves(rep.first.winners) << "}";
      }
      o << "}";
    }
    o << "]}\n";
    std::cout << o.str();
    return status;
  }

  std::cout << "# " << path << ": level " << layout.number << ", " << tiles << " tiles, "
            << (all_solved ? "solved"
                           : outcome_name(status == 1 ? solve::Outcome::unsolvable
                                                      : solve::Outcome::gave_up))
            << " in " << seconds(total_seconds) << " s, " << total_nodes << " boards\n";
  for (const DrawReport& rep : reports) {
    if (draws.size() > 1 || !rep.draw.empty()) {
      std::cout << "# draw " << rep.draw << ": " << outcome_name(rep.search.outcome) << ", "
                << seconds(rep.search.seconds) << " s\n";
    }
    if (opt.playouts > 0) {
      std::cout << "# random play-throughs: " << rep.playouts.cleared << " of "
                << rep.playouts.trials << " clear (seed " << opt.seed << ")\n";
    }
    if (opt.first_moves) {
      std::cout << "# first taps that keep a clear open: " << rep.first.winning << " of "
                << rep.first.total;
      for (const solve::Move& m : rep.first.winners) std::cout << " " << m.c << "," << m.r;
      std::cout << "\n";
    }
    if (rep.search.outcome == solve::Outcome::solved) {
      for (const solve::Move& m : rep.search.moves) std::cout << m.c << "," << m.r << "\n";
    } else {
      std::cout << (rep.search.outcome == solve::Outcome::unsolvable ? "unsolvable" : "gave up")
                << "\n";
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::uint64_t& out) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], out)) {
        std::cerr << "tuvis-solve: " << a << " needs a whole number\n" << kUsage;
        std::exit(2);
      }
      ++i;
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--json") {
      opt.json = true;
    } else if (a == "--script") {
      opt.script = true;
    } else if (a == "--first-failure") {
      opt.first_failure = true;
    } else if (a == "--first-moves") {
      opt.first_moves = true;
    } else if (a == "--draw") {
      if (i + 1 >= argc) {
        std::cerr << "tuvis-solve: --draw needs kinds\n" << kUsage;
        return 2;
      }
      opt.draw = argv[++i];
      opt.draw_given = true;
    } else if (a == "--playouts") {
      std::uint64_t n = 0;
      value(n);
      opt.playouts = static_cast<int>(std::min<std::uint64_t>(n, 10'000'000));
    } else if (a == "--seed") {
      value(opt.seed);
    } else if (a == "--max-nodes") {
      value(opt.limits.max_nodes);
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "tuvis-solve: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      opt.files.push_back(a);
    }
  }
  if (opt.files.empty() || (opt.script && opt.files.size() != 1)) {
    std::cerr << kUsage;
    return 2;
  }
  int status = 0;
  for (const std::string& f : opt.files) {
    const int s = run_file(f, opt);
    if (s == 2 || status == 2) {
      status = 2;
    } else {
      status = std::max(status, s);
    }
  }
  return status;
}
