#pragma once
// A screen node on which the scripts set and query named flags and listener lists.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace orvel {

class UINode : public engine::Behaviour {
 public:
  std::string UIName;
  std::vector<std::string> keys;
  std::vector<bool> values;
  std::vector<std::string> listenerValues;  // per key: listener names, each preceded by "+"
  std::vector<engine::Ref<UINode>> depObjs;
  std::vector<std::string> temp_keys;

  bool GetValue(const std::string& key, bool& value) const;
  void SetValue(const std::string& key, bool value);
  void RemoveKeyValue(const std::string& key, bool value);
  bool GetValueIsSelect() const;
  bool HasType(const std::string& typeFullName) const;
  void add_depobj(UINode* node);
  bool GetListenerValue(const std::string& key, const std::string& listener, bool& value) const;
  bool SetListenerValue(const std::string& key, const std::string& listener, bool value);
  std::vector<std::string> GetListenerList(int index) const;


 private:
  int indexOf(const std::string& key) const;
};

}  // namespace orvel
