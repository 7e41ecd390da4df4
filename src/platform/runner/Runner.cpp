#include "platform/runner/Runner.h"

#include <cstdlib>
#include <iostream>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/runner/InputScript.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace engine {

namespace {

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int runGame(const std::vector<std::string>& args, const RunHooks& hooks) {
  CommandLineResult parsed = parseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << "\n" << usage();
    return 2;
  }
  const CommandLine& o = parsed.options;
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  if (!o.logFile.empty()) {
    std::string err;
    if (!Log::openFile(o.logFile.string(), &err)) {
      std::cerr << "halvik: cannot write the log file " << o.logFile << ": " << err << "\n";
      return 2;
    }
  }
  // The designer's folders first, the project's assets last: the first folder that has a path
  // answers for it.
  std::vector<std::filesystem::path> folders = o.assetsDirs;
  if (!hooks.defaultAssetsDir.empty()) folders.push_back(hooks.defaultAssetsDir);
  const std::filesystem::path assets = folders.empty() ? std::filesystem::path("assets") : folders.back();

  if (o.checkAssets) {
    if (!hooks.checkAssets) return 0;
    auto errors = hooks.checkAssets(folders, o.checkFile);
    for (auto& e : errors) std::cerr << e << "\n";
    if (errors.empty() && o.checkFile.empty()) {
      std::cout << "halvik: every scene and template under";
      for (const auto& f : folders) std::cout << " " << f.string();
      std::cout << " loads\n";
    } else if (errors.empty()) {
      std::cout << "halvik: " << o.checkFile.string() << " loads\n";
    }
    return errors.empty() ? 0 : 1;
  }

  InputScriptResult script;
  if (!o.inputFile.empty()) {
    script = loadInputScript(o.inputFile.string());
    if (!script.error.empty()) {
      std::cerr << "halvik: " << script.error << "\n";
      return 2;
    }
  }

  // Without a display the game runs headless, unless an option needs the window.
  const bool needsWindow = !o.screenshot.empty() || !o.recordFile.empty();
  const bool headless = o.headless || (!displayAvailable() && !needsWindow);
  std::unique_ptr<DesktopBackend> window;
  if (!headless) {
    DesktopOptions d;
    d.width = o.windowWidth;
    d.height = o.windowHeight;
    d.screenshotPath = o.screenshot.string();
    d.debugOverlay = o.debugOverlay;
    d.recordPath = o.recordFile.string();
    if (!o.recordFile.empty() || o.frameTimeGiven) d.fixedFrameTime = o.frameTime;
    d.pointerLocked = hooks.pointerLocked;
    std::string why = displayAvailable() ? "" : "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    if (why.empty()) window = DesktopBackend::create(d, why);
    if (!window) {
      std::cerr << "halvik: cannot open the game window: " << why << "; run with --headless to play without one\n";
      return 1;
    }
  }

  WorldOptions wo;
  wo.dataDir = o.dataDir.empty() ? SettingsStore::defaultDataDir() : o.dataDir;
  wo.seed = o.seed;
  wo.headless = headless;
  World world(wo);
  std::filesystem::path streaming = assets / "streaming";
  for (const auto& f : folders) {
    std::error_code ec;
    if (std::filesystem::is_directory(f / "streaming", ec)) {
      streaming = f / "streaming";
      break;
    }
  }
  world.application().setStreamingAssetsPath(streaming);
  DesktopBackend* desktop = window.get();
  if (window) {
    world.setBackend(std::move(window));
    desktop->attach(world);
    for (const auto& f : folders) desktop->addAssetFolder(f);
  }
  if (hooks.prepareWorld) hooks.prepareWorld(world);

  // Diagnostics are on for every command-line run: events are counted for the summary, and
  // written to the trace when one was asked for. The trace opens before the first scene loads
  // so that load is its first event.
  TraceSystem& trace = world.system<TraceSystem>();
  if (!o.traceFile.empty()) {
    std::string err;
    if (!trace.open(o.traceFile.string(), o.traceEvery,
                    {{"seed", static_cast<int64_t>(o.seed)}, {"frameTime", static_cast<double>(o.frameTime)}}, &err)) {
      std::cerr << "halvik: " << err << "\n";
      return 2;
    }
  }

  if (hooks.loadContent) {
    std::vector<std::string> errors;
    if (!hooks.loadContent(world, folders, errors)) {
      for (auto& e : errors) Log::error(e);
      return 1;
    }
  }

  std::string first = o.scene;
  if (first.empty() && !world.scenes().buildList().empty()) first = world.scenes().buildList().front();
  if (!first.empty()) {
    std::string err;
    if (!world.scenes().loadSceneNow(first, &err)) return 1;  // the loader logged where and why
  }
  if (!o.play.empty()) {
    if (!hooks.beginPlay) {
      std::cerr << "halvik: --play needs the game's menu, which this program does not have\n";
      return 2;
    }
    // A level that does not exist is refused before the menu stores it as the next start. A
    // level file named here is the one path the game may then load.
    const bool isFile = o.play.size() > 5 && o.play.compare(o.play.size() - 5, 5, ".json") == 0;
    std::error_code ec;
    if (isFile ? !std::filesystem::is_regular_file(o.play, ec) : !world.scenes().knows(o.play)) {
      const std::string q = Log::quoted(o.play);
      Log::error("Scene '" + q.substr(1, q.size() - 2) + "' couldn't be loaded because " +
                 (isFile ? "no scene file has that path" : "it is not in the build list and no scene file has that name") +
                 " (--play stores nothing)");
      return 1;
    }
    if (isFile) world.scenes().allowSceneFile(o.play);
    hooks.beginPlay(world, o.play);
  }
  if (!script.events.empty()) world.system<InputScriptPlayer>().setEvents(std::move(script.events));

  // The level of --play loads through the menu a few frames in; if it does not load, the
  // loader's errors are in the log and the run is over with the content error code.
  auto playLevelFailed = [&] {
    if (o.play.empty()) return false;
    for (const SceneLoadFailure& f : world.scenes().failedLoads())
      if (f.name == o.play) return true;
    return false;
  };
  const double end = o.seconds ? world.time().time + *o.seconds : 0;
  while (!world.isQuitting() && (!o.seconds || world.time().time + 1e-5 < end)) {
    // A window measures its frames (or uses the fixed --frame-time); headless runs are fixed.
    world.step(desktop ? desktop->frameDelta() : o.frameTime);
    if (playLevelFailed()) {
      world.quitNow();
      trace.close();
      return 1;
    }
  }
  world.quitNow();
  trace.close();
  // A headless run tells what happened in it, not only how it started.
  Log::flushEcho();
  if (headless && hooks.summary) std::cerr << hooks.summary(world) << "\n";
  if (desktop) {
    desktop->finishRecording();
    std::string err;
    if (!o.screenshot.empty() && !desktop->writeScreenshot(err)) {
      Log::error(err);
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
