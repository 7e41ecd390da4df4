#pragma once
// A request that reads an address into memory without holding up the frame: a worker thread
// reads it, and the caller polls isDone() once a frame (a routine waits with
// `while (!request.isDone()) co_await wait::nextFrame();`). Only local files are read:
// "file://" addresses, written as real file URLs (RFC 8089: "file:///home/a%20b/x.data", an
// empty host or "localhost", the path percent-encoded, a "?query" or "#fragment" ignored).
// Any other scheme fails at once with a network error naming the scheme.
//
// Errors (error(), with isNetworkError() set): an address without a scheme, another scheme, a
// malformed file URL, a missing or unreadable file, a folder, a file over kMaxBytes. There is
// no server, so isProtocolError() (a server's error status) is always false; it is kept so
// callers check both as they would for any address.
//
// Engine moments: none (the caller polls). Messages: none. Routines: none. Thread: the read runs
// on a worker thread; every member function is for the thread that made the request.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class WebRequest {
 public:
  static constexpr size_t kMaxBytes = size_t{512} << 20;  // 512 MiB

  /// A read of `url`; nothing happens until send().
  explicit WebRequest(std::string url);
  /// Waits for a read in flight and releases the bytes.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Starts the read; a second call does nothing.
  void send();
  /// True once the read has finished, well or not (false before send()).
  bool isDone() const;
  /// Blocks until the read has finished (at once when it has, or when it was never sent).
  void wait();
  bool isNetworkError() const;
  bool isProtocolError() const;
  /// What went wrong ("" when nothing did), e.g. `cannot read "/x/y.data": no such file`.
  const std::string& error() const;
  /// The bytes read, once done (empty before, and after a failure). The caller may move them out.
  std::vector<uint8_t>& data();
  const std::string& url() const { return url_; }
  /// Waits for the worker and frees the bytes; the request then reads as done and empty.
  void dispose();

 private:
  void run();

  std::string url_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  bool sent_ = false;
  bool networkError_ = false;
  std::string error_;
  std::vector<uint8_t> data_;
};

/// The scheme of an address, lower-cased ("file", "http"), or "" when it has none (RFC 3986:
/// a letter, then letters, digits, "+", "-" or ".", then ":").
std::string urlScheme(std::string_view url);

/// The file URL of a local path: "file://" followed by the path with every byte outside the
/// URL path characters percent-encoded, so spaces, "#", "?" and "%" survive the trip
/// ("/tmp/a b#1" -> "file:///tmp/a%20b%231"). A path made only of those characters reads as
/// "file://" + path. A relative path is made absolute first (from the working folder).
std::string fileUrlFromPath(const std::filesystem::path& path);

/// The local path a file URL names. False, with `why`, when `url` is not a file URL, names a
/// host other than "localhost", or has a bad percent escape or an encoded NUL.
bool pathFromFileUrl(std::string_view url, std::filesystem::path& out, std::string& why);

}  // namespace engine
