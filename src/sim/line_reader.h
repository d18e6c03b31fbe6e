#pragma once
#include <cstddef>
#include <string>

namespace sim {

// The driver's command lines from a file descriptor (standard input or a
// script), each held to a bounded length: a line of any size, or a stream
// with no line end at all, costs at most kMaxLine bytes of memory.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 64 * 1024;
  static constexpr std::size_t kQuoted = 200;  // of a longer line, kept for its error

  explicit LineReader(int fd) : fd_(fd) {}

  enum class Got {
    line,      // `text` is the line, its LF removed
    too_long,  // `text` holds its first kQuoted bytes (whole characters), `length` its size
    end,       // no more input
    failed,    // a read failed; error() is its errno
  };
  Got next(std::string& text, std::size_t& length);
  int error() const { return error_; }

 private:
  bool fill();
  int fd_;
  char buf_[64 * 1024];
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

// The first `max` bytes of a text, cut back to a whole UTF-8 character.
std::string quote_start(const std::string& text, std::size_t max);

}  // namespace sim
