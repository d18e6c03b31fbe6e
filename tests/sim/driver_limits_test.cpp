// The driver's promises on hostile input, each case run as a child process
// under a time limit (and, outside the sanitizers, a memory limit): it
// answers every line, writes strict UTF-8, never hangs and never crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/file_storage.h"
#include "records/save_files.h"
#include "support/sim.h"

#if defined(__SANITIZE_ADDRESS__)
#define TUVIS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUVIS_SANITIZED 1
#endif
#endif

namespace {

using testing_support::TempDir;

struct ChildRun {
  bool hung = false;
  int signal = 0;  // the signal that ended it, 0 for an exit
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs tuvis-sim with `args`, standard input from `input_file`, at most
// `seconds` of wall time and 512 MiB of address space (the sanitizers
// reserve far more, so there only the time is limited).
ChildRun run_sim(const TempDir& dir, const std::vector<std::string>& args,
            const std::string& input_file, int seconds = 60, rlim_t file_size = RLIM_INFINITY) {
  const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Relative paths (a screenshot's, a script's) are the folder's.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
#ifndef TUVIS_SANITIZED
    const rlimit mem{512u << 20, 512u << 20};
    ::setrlimit(RLIMIT_AS, &mem);
#endif
    if (file_size != RLIM_INFINITY) {
      const rlimit fs{file_size, file_size};
      ::setrlimit(RLIMIT_FSIZE, &fs);
    }
    const int in = ::open(input_file.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    std::vector<std::string> all = {TUVIS_BINARY_DIR "/tuvis-sim"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      r.hung = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status) && !r.hung) r.signal = WTERMSIG(status);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// Strict UTF-8 (RFC 3629): no stray continuation bytes, no overlong forms,
// no surrogates, nothing past U+10FFFF.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(DriverLimits, Utf8CheckerItself) {
  EXPECT_TRUE(valid_utf8("plain \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x80"));
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"})
    EXPECT_FALSE(valid_utf8(bad)) << bad;
}

TEST(DriverLimits, HostileInputsTable) {
  struct Case {
    const char* name;
    // Writes the input into the file given, and may plant files in the
    // folder given (the save folder is `<folder>/save`).
    std::function<void(const std::string& input, const std::string& folder)> make;
    std::vector<std::string> extra_args;
    int status;
    std::vector<std::string> out_has;  // each in standard output
    std::string err_has = {};          // in standard error
    rlim_t file_size = RLIM_INFINITY;
  };
  const auto text = [](std::string s) {
    return [s](const std::string& in, const std::string&) { std::ofstream(in) << s; };
  };
  // A file of `size` bytes with no line end but the last piece: sparse, so
  // a 100 MB line costs no disk.
  const auto big_line = [](off_t size, std::string after) {
    return [size, after](const std::string& in, const std::string&) {
      const int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_EQ(::ftruncate(fd, size), 0);
      ASSERT_EQ(::pwrite(fd, after.data(), after.size(), size), ssize_t(after.size()));
      ::close(fd);
    };
  };
  std::string chain = "goto room_game_level_1\nwipe\n";
  for (int i = 0; i < 50000; ++i) chain += "spawn A 70 " + std::to_string(660 - 60 * i) + "\n";
  chain += "tap 80 670\nget currentscore\n";
  const std::string high_bytes = "spawn \xff\xfe\x80 1 1\ngoto room_\xc3\x28\xe2\x82\nfoo\xed\xa0\x80\n";

  const Case cases[] = {
      {"a 100 MB line", big_line(100 << 20, "\nscreen\n"), {}, 1,
       {"{\"error\":\"line too long (104857600 bytes, at most 65536): ", "{\"screen\":"}},
      {"64 KiB with no line end at all", big_line(1 << 20, "x"), {}, 1,
       {"line too long (1048577 bytes"}},
      {"a line of exactly 64 KiB is read", text(std::string(65536, 'z') + "\nscreen\n"), {}, 1,
       {"unknown command: zzz", "{\"screen\":"}},
      {"a chain of 50,000 tiles", text(chain), {}, 0, {"{\"get\":\"currentscore\",\"value\":50000}"}},
      {"bytes that are no UTF-8", text(high_bytes), {}, 1, {"unknown kind: ", "no such screen"}},
      {"a planted achievements file shown by state",
       [](const std::string& in, const std::string& folder) {
         std::ofstream(in) << "state\n";
         std::filesystem::create_directories(folder + "/save");
         std::ofstream(folder + "/save/qpnachv.zrt") << "\xff\xfe\n\xc3\n7\x80x\n";
       },
       {}, 0, {"{\"state\":"}},
      {"a screenshot to a pipe",
       [](const std::string& in, const std::string& folder) {
         ASSERT_EQ(::mkfifo((folder + "/shot.png").c_str(), 0644), 0);
         std::ofstream(in) << "screenshot " << folder << "/shot.png\nscreen\n";
       },
       {}, 1, {"cannot write screenshot: ", "not a regular file", "{\"screen\":"}},
      {"a screenshot to a folder",
       [](const std::string& in, const std::string& folder) {
         std::filesystem::create_directories(folder + "/shots");
         std::ofstream(in) << "screenshot " << folder << "/shots\n";
       },
       {}, 1, {"not a regular file"}},
      {"a screenshot past the file-size limit", text("frames 1\nscreenshot shot.png\nscreen\n"), {},
       1, {"cannot write screenshot: shot.png: File too large", "{\"screen\":"}, "", 4096},
      {"saves past the file-size limit", text("goto room_game_level_1\nstate\n"), {}, 0,
       {"{\"state\":"}, "", 16},
      {"--script on a folder", text(""), {"--script", "."}, 2, {}, "is a directory"},
      {"--script on a missing file", text(""), {"--script", "no-such-script"}, 2, {},
       "cannot read no-such-script"},
      {"--script on a file whose reads fail", text(""), {"--script", "/proc/self/mem"}, 2, {},
       "cannot read /proc/self/mem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string input = dir.file("in.txt");
    c.make(input, folder);
    std::vector<std::string> args = {"--seed", "1", "--save-dir", folder + "/save"};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    const ChildRun r = run_sim(dir, args, input, 60, c.file_size);

    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.signal, 0) << strsignal(r.signal) << "\n" << r.err.substr(0, 2000);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
    EXPECT_TRUE(valid_utf8(r.out));
    for (const std::string& want : c.out_has)
      EXPECT_NE(r.out.find(want), std::string::npos) << want << "\nin: " << r.out.substr(0, 600);
    if (!c.err_has.empty()) {
      EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    }
    // No answer echoes a huge line: an error quotes at most 200 bytes of it.
    for (const std::string& l : lines_of(r.out))
      if (l.starts_with("{\"error\":\"line too long")) {
        EXPECT_LE(l.size(), 200u * 6 + 120) << l;
      }
    // A failed screenshot leaves neither a cut file nor a temporary one.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
    if (std::string_view(c.name).find("file-size") != std::string_view::npos) {
      EXPECT_FALSE(std::filesystem::exists(folder + "/shot.png"));
    }
  }
}

// A second driver on a save folder that a game holds answers an error line,
// exits 1 and writes nothing there.
TEST(DriverLimits, SecondGameOnALockedFolderWritesNothing) {
  TempDir dir;
  const std::string save = dir.file("save");
  std::filesystem::create_directories(save);
  const platform::SaveFolder first(save, records::kSaveFiles);
  ASSERT_EQ(first.status(), platform::SaveFolder::Status::ours);
  std::ofstream(dir.file("in.txt")) << "goto room_game_level_1\nstate\n";
  const ChildRun r = run_sim(dir, {"--save-dir", save}, dir.file("in.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "{\"error\":\"the save folder " + save + " is in use by another game\",\"line\":0}\n");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(save))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"tuvis.lock"});
}

}  // namespace
