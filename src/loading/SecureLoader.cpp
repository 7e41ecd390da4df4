#include "loading/SecureLoader.h"

#include <exception>
#include <memory>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/Scramble.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/web/WebRequest.h"

void SecureLoader::start() { startRoutine(LoadSecureModel()); }

engine::Routine SecureLoader::LoadSecureModel() {
  const std::filesystem::path file = world().application().streamingAssetsPath() / kFileName;
  std::string path = file.string();
  // A phone's streaming folder is an address already; a desktop folder becomes a real file URL
  // (percent-encoded), so a folder named "a b#1" still reads.
  if (world().application().platform() != engine::Platform::Phone && path.find("://") == std::string::npos)
    path = engine::fileUrlFromPath(file);
  source_ = path;

  // The request lives in this routine: it is released when the routine ends, however it ends
  // (stopping the routine or destroying the component included).
  auto request = std::make_unique<engine::WebRequest>(path);
  request->send();
  co_await engine::wait::nextFrame();  // the read runs while the frame goes on
  // The routine then waits for the read (a local file of a few hundred kilobytes, well inside a
  // frame), so the models arrive in the same frame of every run, headless or in a window: a play
  // recorded in the window replays headless to the same log.
  request->wait();
  while (!request->isDone()) co_await engine::wait::nextFrame();

  if (request->isNetworkError() || request->isProtocolError()) {
    engine::Log::error("Ошибка загрузки файла: " + request->error() + " | Путь: " + path);
    co_return;
  }
  std::vector<uint8_t> bytes = std::move(request->data());
  request.reset();
  LoadFromMemory(bytes);
}

void SecureLoader::LoadFromMemory(std::vector<uint8_t>& encryptedBytes) {
  try {
    engine::xorScramble(encryptedBytes.data(), encryptedBytes.size(), key);
    std::string why;
    std::unique_ptr<engine::AssetBundle> bundle =
        engine::AssetBundle::loadFromMemory(world(), encryptedBytes, source_, why);
    if (!bundle) {
      engine::Log::error("Бандл не создан из памяти: проверьте ключ шифрования или целостность файла (" + why + ")");
      return;
    }
    std::vector<engine::GameObject*> templates = bundle->loadAllTemplates();
    if (templates.empty()) engine::Log::warning("Бандл загружен, но в нём нет ни одного шаблона объекта");
    for (engine::GameObject* prototype : templates) {
      engine::GameObject& model = world().instantiate(*prototype);
      engine::Log::info("Успешно загружен: " + prototype->name());
      for (engine::Renderer* r : model.getComponentsInChildren<engine::Renderer>(false))
        for (engine::Material* m : r->materials())
          if (engine::ShaderPtr s = engine::Shader::find(shaderName)) m->shader = s;
    }
    bundle->unload();
  } catch (const std::exception& e) {
    // Out of memory while building is the one thing that can throw here; the game goes on.
    engine::Log::error(std::string("Бандл не создан из памяти: ") + e.what());
  }
}

HALVIK_COMPONENT(SecureLoader) {
  type.field("key", &SecureLoader::key);
  type.field("shaderName", &SecureLoader::shaderName);
  type.routine("LoadSecureModel", &SecureLoader::LoadSecureModel);
}
