#include "sim/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

std::string quote_start(const std::string& text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

bool LineReader::fill() {
  if (eof_ || error_) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, buf_, sizeof buf_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return false;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

LineReader::Got LineReader::next(std::string& text, std::size_t& length) {
  text.clear();
  length = 0;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !fill()) {
      if (error_) return Got::failed;
      if (!any) return Got::end;
      break;  // a last line with no line end
    }
    any = true;
    const char* start = buf_ + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    const std::size_t take =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : end_ - pos_;
    // Past the limit only the start is kept, for the error's quote.
    if (length + take <= kMaxLine)
      text.append(start, take);
    else if (text.size() < kMaxLine + 1)
      text.append(start, std::min(take, kMaxLine + 1 - text.size()));
    length += take;
    pos_ += take;
    if (lf) {
      ++pos_;
      break;
    }
  }
  if (length > kMaxLine) {
    text = quote_start(text, kQuoted);
    return Got::too_long;
  }
  return Got::line;
}

}  // namespace sim
