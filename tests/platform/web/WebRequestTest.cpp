// Local files are read through real file URLs: whatever characters a path has, the address
// built from it reads the same file back; other schemes and bad addresses fail with a reason.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/web/WebRequest.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sends the request and polls at most 5000 times with 200 microsecond sleeps, about a second or
// more, so a read that hangs fails the test instead of blocking it.
void finish(WebRequest& r) {
  r.send();
  for (int i = 0; i < 5000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_TRUE(r.isDone());
}

TEST(WebRequestTest, AFileUrlBuiltFromAnyPathReadsThatFileBack) {
  testing_support::TempDir dir;
  // An unescaped '#' or '?' would end the path part of the address, and "%41.data" would decode to
  // "A.data" unless its percent sign is itself written as %25.
  const char* names[] = {"plain.data", "with space.data", "hash#1.data", "100%.data", "q?x=1.data", "дом.data", "%41.data"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    fs::path p = dir.path() / n;
    std::ofstream(p, std::ios::binary) << "bytes of " << n;
    std::string url = fileUrlFromPath(p);
    fs::path back;
    std::string why;
    // The address is decoded on its own first, so a wrong round trip is told apart from a failed
    // read.
    ASSERT_TRUE(pathFromFileUrl(url, back, why)) << why;
    EXPECT_EQ(back, p);
    WebRequest r(url);
    finish(r);
    ASSERT_FALSE(r.isNetworkError()) << r.error();
    EXPECT_EQ(std::string(r.data().begin(), r.data().end()), std::string("bytes of ") + n);
  }
  EXPECT_EQ(fileUrlFromPath("/srv/halvik/streaming/a.data"), "file:///srv/halvik/streaming/a.data");
  // Slashes stay as separators, while space, '#' and '%' become %20, %23 and %25.
  EXPECT_EQ(fileUrlFromPath("/a b/c#d%e"), "file:///a%20b/c%23d%25e");
}

TEST(WebRequestTest, OtherSchemesAndBadAddressesFailWithTheirReason) {
  // Here why is only a fragment to be found in the error text. The "JAR" case also shows that the
  // scheme is reported in lower case.
  struct Case {
    std::string url, why;
  } cases[] = {
      {"http://example.com/a.data", "unsupported address scheme \"http\""},
      {"JAR:file:///x!/a.data", "unsupported address scheme \"jar\""},
      {"/just/a/path.data", "the address has no scheme"},
      {"file://server/share/a.data", "names the host \"server\""},
      {"file:///tmp/bad%2", "bad percent escape"},
      {"file:///tmp/nul%00x", "encodes a NUL byte"},
      {"file:///no/such/file.data", "cannot read \"/no/such/file.data\": no such file"},
      {"file:///tmp", "a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest r(c.url);
    finish(r);
    EXPECT_TRUE(r.isNetworkError());
    EXPECT_FALSE(r.isProtocolError());
    EXPECT_NE(r.error().find(c.why), std::string::npos) << r.error();
    EXPECT_TRUE(r.data().empty());
  }
}

TEST(WebRequestTest, ARequestReleasedBeforeItWasAwaitedWaitsForItsRead) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "a.data") << "x";
  for (int i = 0; i < 20; ++i) {
    // The request goes out of scope right after send(), while its read may still be running;
    // twenty rounds vary the timing.
    WebRequest r(fileUrlFromPath(dir.path() / "a.data"));
    r.send();
  }  // each destructor joins its worker; nothing reads freed memory (the sanitizer build checks)
  WebRequest r(fileUrlFromPath(dir.path() / "a.data"));
  finish(r);
  // Disposing drops the bytes but does not turn a finished request back into a pending one.
  r.dispose();
  EXPECT_TRUE(r.isDone());
  EXPECT_TRUE(r.data().empty());
}

}  // namespace
