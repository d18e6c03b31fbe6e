// tuvis-sim: the real game with no window and no audio device, driven by
// commands on standard input (or a script), answering in JSON lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/json.h"
#include "game/game.h"
#include "platform/common/file_storage.h"
#include "platform/common/paths.h"
#include "sim/driver.h"
#include "sim/line_reader.h"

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

  // A script is read as it comes (a pipe is fine); a folder or a file that
  // cannot be read is said so, never taken for an empty script.
  int script_fd = 0;
  if (!script.empty()) {
    script_fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (script_fd < 0) {
      std::cerr << "tuvis-sim: cannot read " << script << ": " << std::strerror(errno) << "\n";
      return 2;
    }
    if (::fstat(script_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      std::cerr << "tuvis-sim: " << script << " is a directory, not a script\n";
      return 2;
    }
  }

  const std::string assets = platform::find_assets_dir();
  if (assets.empty()) {
    std::cerr << "tuvis-sim: cannot find the game's assets folder\n";
    return 2;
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

  platform::ignore_file_size_signal();
  // One game per save folder, as in the window: a second one writes nothing.
  platform::FileStorage(save_dir).ensure_directory();
  const platform::SaveFolder folder(save_dir, game::kSaveFiles);
  if (folder.status() == platform::SaveFolder::Status::in_use) {
    std::cout << "{\"error\":"
              << engine::json::quoted("the save folder " + save_dir +
                                      " is in use by another game")
              << ",\"line\":0}\n";
    return 1;
  }

  int status = 0;
  {
    // The system's language, as the window follows it.
    sim::Driver driver(
        {.assets_dir = assets, .save_dir = save_dir, .seed = seed, .language = platform::system_language()});
    if (auto err = driver.start()) {
      std::cerr << "tuvis-sim: " << *err << "\n";
      status = 2;
    } else {
      sim::LineReader in(script_fd);
      std::string line;
      std::size_t length = 0;
      int line_no = 0;
      bool more = true;
      while (more) {
        const sim::LineReader::Got got = in.next(line, length);
        if (got == sim::LineReader::Got::end) break;
        if (got == sim::LineReader::Got::failed) {
          std::cerr << "tuvis-sim: cannot read " << (script.empty() ? "standard input" : script)
                    << ": " << std::strerror(in.error()) << "\n";
          status = 2;
          break;
        }
        ++line_no;
        if (got == sim::LineReader::Got::too_long)
          more = driver.reject(std::cout,
                               "line too long (" + std::to_string(length) + " bytes, at most " +
                                   std::to_string(sim::LineReader::kMaxLine) + "): " + line +
                                   "...",
                               line_no);
        else
          more = driver.run_line(line, line_no, std::cout);
        std::cout.flush();
      }
      if (status == 0) status = driver.exit_status();
    }
  }
  std::cout.flush();
  if (script_fd > 0) ::close(script_fd);
  if (!temp_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
  }
  return status;
}
