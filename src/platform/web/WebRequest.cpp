/*
 * Converts between local paths and file addresses, and reads one whole file on a worker thread.
 * send() starts run(), which checks the scheme, decodes the path, tests the file and fills data_,
 * stopping at the first check that fails. The worker writes networkError_, error_ and data_ as
 * plain members, so it stores done_ last with release order, and the getters load it with acquire
 * order before they touch them. dispose() joins the worker before it clears the bytes, and the
 * destructor goes through it.
 */
#include "platform/web/WebRequest.h"

#include <cctype>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

// The parameter is unsigned because std::isalnum is undefined for the negative values a plain char
// can hold. '%', '?' and '#' must stay out of the list: pathFromFileUrl gives them a meaning, so a
// raw one in a file name would not survive the way back.
bool pathCharacter(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '/': case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(':
    case ')': case '*': case '+': case ',': case ';': case '=': case ':': case '@':
      return true;
    default:
      return false;
  }
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which pathFromFileUrl reports as a
// bad escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string urlScheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

std::string fileUrlFromPath(const std::filesystem::path& path) {
  static const char* hex = "0123456789ABCDEF";
  // A URL names an absolute path: a relative one is taken from the working folder.
  std::error_code ec;
  std::filesystem::path full = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
  // If the working folder cannot be resolved, the path goes in as it was given.
  std::string p = (ec ? path : full).generic_string();
  std::string out = "file://";
  if (p.empty() || p.front() != '/') out += '/';
  for (unsigned char c : p) {
    if (pathCharacter(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits come first: a space, 0x20, gives 2 and 0 and so becomes %20.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool pathFromFileUrl(std::string_view url, std::filesystem::path& out, std::string& why) {
  if (urlScheme(url) != "file" || url.size() < 7 || url.substr(4, 3) != "://") {
    why = "not a file URL (file:///path)";
    return false;
  }
  std::string_view rest = url.substr(7);
  size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") {
    why = "the file URL names the host \"" + std::string(host) + "\"; only local files can be read";
    return false;
  }
  if (slash == std::string_view::npos) {
    why = "the file URL has no path";
    return false;
  }
  std::string_view encoded = rest.substr(slash);
  // The query and fragment are cut off before decoding, so an encoded %23 or %3F still ends up as
  // '#' or '?' in the file name.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    int hi = i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
    int lo = i + 2 < encoded.size() ? hexValue(encoded[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      why = "bad percent escape at character " + std::to_string(7 + slash + i) + " of the address";
      return false;
    }
    if (hi == 0 && lo == 0) {
      why = "the file URL encodes a NUL byte";
      return false;
    }
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  out = std::filesystem::path(path);
  return true;
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() { dispose(); }

void WebRequest::send() {
  // sent_ is not reset, so worker_ is assigned once at most; assigning over a thread that is still
  // joinable would end the program.
  if (sent_) return;
  sent_ = true;
  worker_ = std::thread([this] { run(); });
}

bool WebRequest::isDone() const { return done_.load(std::memory_order_acquire); }
void WebRequest::wait() {
  if (worker_.joinable()) worker_.join();
}

bool WebRequest::isNetworkError() const { return isDone() && networkError_; }
bool WebRequest::isProtocolError() const { return false; }

const std::string& WebRequest::error() const {
  static const std::string none;
  return isDone() ? error_ : none;
}

std::vector<uint8_t>& WebRequest::data() {
  static thread_local std::vector<uint8_t> empty;
  if (!isDone()) return empty = {};
  return data_;
}

void WebRequest::dispose() {
  if (worker_.joinable()) worker_.join();
  data_.clear();
  data_.shrink_to_fit();
  done_.store(true, std::memory_order_release);
}

void WebRequest::run() {
  auto fail = [this](std::string why) {
    networkError_ = true;
    error_ = std::move(why);
    data_.clear();
    done_.store(true, std::memory_order_release);
  };
  std::string scheme = urlScheme(url_);
  if (scheme.empty()) return fail("the address has no scheme (expected file:///path)");
  if (scheme != "file") return fail("unsupported address scheme \"" + scheme + "\": only file:// addresses can be read");
  std::filesystem::path path;
  std::string why;
  if (!pathFromFileUrl(url_, path, why)) return fail(why);
  const std::string shown = "cannot read \"" + path.string() + "\": ";
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return fail(shown + "no such file");
  if (std::filesystem::is_directory(status)) return fail(shown + "a folder, not a file");
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail(shown + ec.message());
  // Checked before the buffer is allocated; a file of exactly kMaxBytes is still read.
  if (size > kMaxBytes) return fail(shown + "the file has " + std::to_string(size) + " bytes, more than a request reads");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(shown + "the file cannot be opened");
  try {
    data_.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return fail(shown + "not enough memory for " + std::to_string(size) + " bytes");
  }
  if (size > 0) in.read(reinterpret_cast<char*>(data_.data()), static_cast<std::streamsize>(size));
  // The size was taken before the file was opened, so a file that shrank in between gives a short
  // read and fails here. An empty file skips the read and passes with a count of 0.
  if (!in || static_cast<uint64_t>(in.gcount()) != size) return fail(shown + "the file could not be read whole");
  done_.store(true, std::memory_order_release);
}

}  // namespace engine
