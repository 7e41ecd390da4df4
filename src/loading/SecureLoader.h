#pragma once
// SecureLoader: places the models that ship scrambled in the streaming-assets folder. When its
// scene starts it reads "davorezivid.data" without holding up the frame, unscrambles it in
// memory (every byte XOR `key`), builds the asset bundle, places one instance of each of its
// object templates in bundle order (at the template's own position and rotation, no parent),
// switches every material of the instances and their active descendants to `shaderName`, and
// unloads the bundle. The game goes on whatever fails; only the streamed models are missing.
//
// The scrambling is a one-byte XOR: it keeps the models from being read as plain files, it does
// not protect them. The key is a setting like any field (scenes write it as "key"), with the
// value the shipped file is packed with as its default.
//
// Engine moments: start (starts LoadSecureModel). Messages: none.
// Routines: "LoadSecureModel" (the file is read while the first frame goes on; in the frame after
//   the start the routine waits for the read to finish, so every run, headless or in a window,
//   places the models in the same frame and a recorded play replays to the same log).
// Log lines:
//   error   "Ошибка загрузки файла: <error text> | Путь: <address>"  the file cannot be read
//   error   "Бандл не создан из памяти: проверьте ключ шифрования или целостность файла (<where and what>)"
//   warning "Бандл загружен, но в нём нет ни одного шаблона объекта"
//   info    "Успешно загружен: <template name>"                        once per placed model
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class SecureLoader : public engine::Component {
 public:
  /// The key "davorezivid.data" is scrambled with (tools/halvik-bundle --key uses the same).
  static constexpr uint8_t kDefaultKey = 0x5D;
  static constexpr const char* kFileName = "davorezivid.data";

  uint8_t key = kDefaultKey;                        // 0..255: every byte of the file is XOR-ed with it
  std::string shaderName = "Mobile/Bumped Diffuse";  // given to every material of the loaded models

  void start() override;

  /// Reads the file, then hands the bytes to LoadFromMemory; started by start().
  engine::Routine LoadSecureModel();
  /// Unscrambles `encryptedBytes` in place, builds the bundle, places its models, unloads it.
  void LoadFromMemory(std::vector<uint8_t>& encryptedBytes);

 private:
  std::string source_ = kFileName;  // how bundle errors name the file: the address being read
};
