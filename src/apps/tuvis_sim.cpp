// tuvis-sim: the real game with no window and no audio device, driven by
// commands on standard input (or a script), answering in JSON lines.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/common/paths.h"
#include "sim/driver.h"

#ifndef TUVIS_VERSION
#define TUVIS_VERSION "0"
#endif

namespace {

void usage(std::ostream& out) {
  out << "usage: tuvis-sim [--save-dir DIR] [--seed N] [--script FILE]\n"
         "  Runs Save the Tuvis headless, one command a line; see tuvis-sim(6).\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string save_dir, script;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "tuvis-sim: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      usage(std::cout);
      return 0;
    } else if (a == "--version") {
      std::cout << "tuvis-sim " TUVIS_VERSION "\n";
      return 0;
    } else if (a == "--save-dir") {
      save_dir = value();
    } else if (a == "--seed") {
      const char* v = value();
      char* end = nullptr;
      const unsigned long long s = std::strtoull(v, &end, 10);
      if (!*v || *end) {
        std::cerr << "tuvis-sim: --seed needs a whole number\n";
        return 2;
      }
      seed = s;
    } else if (a == "--script") {
      script = value();
    } else {
      std::cerr << "tuvis-sim: unknown option " << a << "\n";
      usage(std::cerr);
      return 2;
    }
  }

  // Without --save-dir a run never touches a player's saves.
  std::filesystem::path temp_dir;
  if (save_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tuvis-sim-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "tuvis-sim: cannot make a temporary save directory\n";
      return 2;
    }
    temp_dir = tmpl;
    save_dir = tmpl;
  }

  const std::string assets = platform::find_assets_dir();
  if (assets.empty()) {
    std::cerr << "tuvis-sim: cannot find the game's assets folder\n";
    return 2;
  }

  std::ifstream script_in;
  if (!script.empty()) {
    script_in.open(script);
    if (!script_in) {
      std::cerr << "tuvis-sim: cannot read " << script << "\n";
      return 2;
    }
  }
  std::istream& in = script.empty() ? std::cin : script_in;

  int status = 0;
  {
    sim::Driver driver({assets, save_dir, seed});
    if (auto err = driver.start()) {
      std::cerr << "tuvis-sim: " << *err << "\n";
      status = 2;
    } else {
      std::string line;
      int line_no = 0;
      while (std::getline(in, line)) {
        ++line_no;
        if (!driver.run_line(line, line_no, std::cout)) break;
        std::cout.flush();
      }
      status = driver.exit_status();
    }
  }
  std::cout.flush();
  if (!temp_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
  }
  return status;
}
