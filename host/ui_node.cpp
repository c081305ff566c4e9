/*
 * Keeps named flags in parallel vectors, where a key's position in keys selects its flag in values
 * and its listener text in listenerValues. Lookups go through indexOf, and the other vectors may
 * be shorter than keys, so each index is checked before use. Listener names are packed into one
 * string per key, which split takes apart for queries and edits.
 */
#include "host/ui_node.h"

#include <algorithm>

namespace orvel {

namespace {
// Empty pieces are kept: "+a+b" gives "", "a", "b", and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (true) {
    size_t plus = text.find('+', begin);
    parts.push_back(text.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin));
    if (plus == std::string::npos) break;
    begin = plus + 1;
  }
  return parts;
}
}  // namespace

// With duplicate keys the first one wins.
int UINode::indexOf(const std::string& key) const {
  auto it = std::find(keys.begin(), keys.end(), key);
  return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

// The return value tells a stored false from a key that has no value.
bool UINode::GetValue(const std::string& key, bool& value) const {
  int i = indexOf(key);
  if (i < 0 || static_cast<size_t>(i) >= values.size()) {
    value = false;
    return false;
  }
  value = values[static_cast<size_t>(i)];
  return true;
}

void UINode::SetValue(const std::string& key, bool value) {
  int i = indexOf(key);
  if (i >= 0 && static_cast<size_t>(i) < values.size()) {
    values[static_cast<size_t>(i)] = value;
    return;
  }
  keys.push_back(key);
  values.push_back(value);
}

void UINode::RemoveKeyValue(const std::string& key, bool) {
  int i = indexOf(key);
  if (i < 0) return;
  keys.erase(keys.begin() + i);
  if (static_cast<size_t>(i) < values.size()) values.erase(values.begin() + i);
}

bool UINode::GetValueIsSelect() const { return std::find(values.begin(), values.end(), true) != values.end(); }

// A stored flag takes precedence: a key set to false answers false even if temp_keys lists it.
bool UINode::HasType(const std::string& typeFullName) const {
  bool value = false;
  if (GetValue(typeFullName, value)) return value;
  return std::find(temp_keys.begin(), temp_keys.end(), typeFullName) != temp_keys.end();
}

// Replaces the whole list, so after two calls only the second node remains.
void UINode::add_depobj(UINode* node) { depObjs = {engine::Ref<UINode>(node)}; }

bool UINode::GetListenerValue(const std::string& key, const std::string& listener, bool& value) const {
  value = false;
  int i = indexOf(key);
  if (i < 0) return false;
  // Keys added at run time have no listener string: they simply have no listeners.
  if (static_cast<size_t>(i) < listenerValues.size()) {
    for (const std::string& part : split(listenerValues[static_cast<size_t>(i)])) {
      if (part == listener) value = true;
    }
  }
  return true;
}

bool UINode::SetListenerValue(const std::string& key, const std::string& listener, bool value) {
  int i = indexOf(key);
  if (i < 0) return false;
  // Fills the gap with empty strings, which mean no listeners for the keys in between.
  if (listenerValues.size() <= static_cast<size_t>(i)) listenerValues.resize(static_cast<size_t>(i) + 1);
  std::string& text = listenerValues[static_cast<size_t>(i)];
  std::vector<std::string> parts = split(text);
  if (value) {
    if (std::find(parts.begin(), parts.end(), listener) == parts.end()) text += "+" + listener;
    return true;
  }
  // Removing "a" from "+a+b" keeps the leading empty piece and "b", which joins back to "+b", so
  // the leading plus survives. Repeated entries of the listener all go.
  std::string rebuilt;
  bool first = true;
  for (const std::string& part : parts) {
    if (part == listener) continue;
    if (!first) rebuilt += "+";
    rebuilt += part;
    first = false;
  }
  text = rebuilt;
  return true;
}

// Takes a position in listenerValues, not a key. An index out of range gives an empty list, and
// "+a+b" gives "a" and "b".
std::vector<std::string> UINode::GetListenerList(int index) const {
  std::vector<std::string> out;
  if (index < 0 || static_cast<size_t>(index) >= listenerValues.size()) return out;
  for (std::string& part : split(listenerValues[static_cast<size_t>(index)])) {
    if (!part.empty()) out.push_back(std::move(part));
  }
  return out;
}

}  // namespace orvel
