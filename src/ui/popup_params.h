#pragma once
// The dictionary a popup is shown with: string keys ("text", "onYes", "onNo", "onClose") to
// values of any type. A popup shown with no dictionary gets a null PopupParam; the dictionary is
// shared because the popup hands it on to OnAfterShow when its opening animation ends.
//
// Read() is how a popup takes a value out: a missing key, or a value of another type, is a
// caller's mistake that stops the showing; it leaves one error line naming the popup and the key.

#include <any>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"

using PopupParams = std::unordered_map<std::string, std::any>;
using PopupParam = std::shared_ptr<const PopupParams>;

class PopupParamReader {
 public:
  PopupParamReader() = delete;

  template <class V>
  static bool Read(const PopupParam& param, const char* popup, const char* key, V& out) {
    if (!param) {
      engine::Log::Error("{} was shown without parameters; it needs \"{}\"", popup, key);
      return false;
    }
    auto it = param->find(key);
    if (it == param->end()) {
      engine::Log::Error("{} was shown without the parameter \"{}\"", popup, key);
      return false;
    }
    const V* value = std::any_cast<V>(&it->second);
    if (!value) {
      engine::Log::Error("{} was shown with the parameter \"{}\" holding a value of another type",
                         popup, key);
      return false;
    }
    out = *value;
    return true;
  }
};
