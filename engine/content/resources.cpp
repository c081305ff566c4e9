/*
 * Turns a content path such as "ui/menu" into a loaded object and shares that object between
 * callers. A path is first normalized to a relative name under the root, then matched to a file on
 * disk by extension, and the extension picks the loader that builds the object. Results are
 * remembered through weak pointers, so callers own what they load and a file is built again once
 * its object is gone. Loaders, root, cache and the list of loads in progress all sit in one state
 * object, created on first use.
 */
#include "engine/content/resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include "engine/content/template.h"
#include "engine/core/log.h"

namespace engine::content {

namespace fs = std::filesystem;

namespace {

struct State {
  fs::path root = ".";
  std::map<std::string, Resources::Loader, std::less<>> loaders;  // by lower-case extension with the dot
  std::map<std::string, std::weak_ptr<engine::Object>, std::less<>> cache;  // by absolute file path
  std::vector<std::string> loading;  // files being loaded, to catch assets that refer to themselves
};

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through as they are.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Gives map keys one form: "JSON" and ".json" both become ".json". An empty string stays empty,
// without a dot.
std::string normalizeExtension(std::string_view extension) {
  std::string e = lower(extension);
  if (!e.empty() && e.front() != '.') e.insert(e.begin(), '.');
  return e;
}

State& state() {
  static State s = [] {
    registerContentTypes();
    // The loader reads the root through state() when it runs, so a later setRoot is respected and
    // no reference to the local init is kept.
    State init;
    // Templates are built in; other modules add their own file types.
    init.loaders[".json"] = [](const fs::path& file, std::string* error) -> std::shared_ptr<engine::Object> {
      std::error_code ec;
      fs::path base = fs::absolute(state().root, ec).lexically_normal();
      fs::path rel = fs::absolute(file, ec).lexically_normal().lexically_relative(base);
      // With root "content", the file "content/ui/menu.json" is named "ui/menu.json". A file
      // outside the root, or one with no relative path to it, keeps its full name.
      std::string name = rel.empty() || rel.begin()->string() == ".." ? file.string() : rel.generic_string();
      return Template::loadFile(file, name, error);
    };
    return init;
  }();
  return s;
}

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

// The path split into names with "." and ".." applied; false when it is absolute or climbs out.
bool normalize(std::string_view path, std::string& out, std::string* error) {
  // Backslashes become slashes first, so the checks below need to know one separator only.
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  const bool drive = p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
  if (p.empty()) {
    if (error) *error = "empty content path";
    return false;
  }
  if (p.front() == '/' || drive) {
    if (error) *error = "content path " + inQuotes(path) + " is absolute; paths are relative to the content folder";
    return false;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Moving one past the end stops the loop after the last part; a trailing slash only yields an
    // empty part, which is skipped.
    start = slash == std::string::npos ? p.size() + 1 : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Checked at every step, so "a/../../b" fails at the second ".." while "a/../b" becomes "b".
      if (parts.empty()) {
        if (error) *error = "content path " + inQuotes(path) + " leaves the content folder";
        return false;
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  if (parts.empty()) {
    if (error) *error = "content path " + inQuotes(path) + " names no file";
    return false;
  }
  out.clear();
  for (const auto& part : parts) out += (out.empty() ? "" : "/") + part;
  return true;
}

// The error_code overload does not throw on filesystem errors; a path that cannot be examined
// counts as no file.
bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

void Resources::setRoot(const fs::path& dir) { state().root = dir.empty() ? fs::path(".") : dir; }

fs::path Resources::root() { return state().root; }

// Replaces an existing loader for the extension, and an empty loader removes it. Extensions
// without a character after the dot are ignored.
void Resources::registerLoader(std::string extension, Loader loader) {
  std::string e = normalizeExtension(extension);
  if (e.size() < 2) return;
  if (loader) {
    state().loaders[e] = std::move(loader);
  } else {
    state().loaders.erase(e);
  }
}

bool Resources::hasLoader(std::string_view extension) {
  return state().loaders.count(normalizeExtension(extension)) > 0;
}

std::optional<std::string> Resources::resolve(std::string_view path, std::string* error,
                                              const std::vector<std::string>& extensions) {
  State& s = state();
  std::string rel;
  if (!normalize(path, rel, error)) return std::nullopt;

  std::vector<std::string> candidates;
  if (extensions.empty()) {
    // The map is ordered, so when "menu" matches several file types the alphabetically first
    // extension wins.
    for (const auto& [ext, loader] : s.loaders) candidates.push_back(ext);
  } else {
    for (const auto& e : extensions) candidates.push_back(normalizeExtension(e));
  }
  const fs::path given = s.root / rel;
  const std::string ext = lower(fs::path(rel).extension().string());
  const bool known = std::find(candidates.begin(), candidates.end(), ext) != candidates.end();
  if (known && isFile(given)) return rel;
  // Without an extension (or with a dot that is part of the name): the first file type that exists.
  for (const auto& candidate : candidates) {
    if (isFile(s.root / (rel + candidate))) return rel + candidate;
  }
  // Reached when the file exists but its extension is not among the candidates, which deserves a
  // different message from a missing file.
  if (isFile(given)) {
    if (error) *error = "no loader for " + (ext.empty() ? std::string("files without an extension") : inQuotes(ext) + " files") + " (" + inQuotes(rel) + ")";
    return std::nullopt;
  }
  if (error) *error = "no file " + inQuotes(rel) + " in the content folder";
  return std::nullopt;
}

std::shared_ptr<engine::Object> Resources::tryLoad(std::string_view path, std::string* error) {
  State& s = state();
  std::string problem;
  std::optional<std::string> rel = resolve(path, &problem);
  if (!rel) {
    if (error) *error = "cannot load " + inQuotes(path) + ": " + problem;
    return nullptr;
  }
  const fs::path file = s.root / *rel;
  std::error_code ec;
  // The absolute path is the key, so different spellings of a path share an entry, and equal names
  // under different roots do not collide.
  const std::string key = fs::absolute(file, ec).lexically_normal().generic_string();
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    // An object can be destroyed while somebody still holds a pointer to it, so a successful lock
    // is not enough; such an entry is dropped and the file loaded again.
    if (auto alive = it->second.lock(); alive && alive->alive()) return alive;
    s.cache.erase(it);
  }
  // If A loads B and B asks for A, the list holds A and B, and the second request for A fails here
  // instead of recursing without end.
  if (std::find(s.loading.begin(), s.loading.end(), key) != s.loading.end()) {
    if (error) *error = "cannot load " + inQuotes(path) + ": it refers to itself through its assets";
    return nullptr;
  }
  // A copy: the loader may register loaders while it runs.
  Loader loader = s.loaders.at(lower(fs::path(*rel).extension().string()));
  s.loading.push_back(key);
  problem.clear();
  std::shared_ptr<engine::Object> loaded;
  // Catching everything guarantees that the pop below runs; a key left behind would make later
  // loads of this file look circular.
  try {
    loaded = loader(file, &problem);
  } catch (const std::exception& e) {
    problem = std::string("the loader threw: ") + e.what();
  } catch (...) {
    problem = "the loader threw";
  }
  s.loading.pop_back();
  if (!loaded) {
    if (error) *error = "cannot load " + inQuotes(path) + ": " + (problem.empty() ? "the loader failed" : problem);
    return nullptr;
  }
  // A name set by the loader is kept; otherwise "ui/menu.json" gives "menu".
  if (loaded->name().empty()) loaded->setName(fs::path(*rel).stem().string());
  s.cache[key] = loaded;
  return loaded;
}

std::shared_ptr<engine::Object> Resources::Load(std::string_view path) {
  std::string error;
  std::shared_ptr<engine::Object> loaded = tryLoad(path, &error);
  if (!loaded) Log::error(error);
  return loaded;
}

// Counts live objects only; expired entries stay in the map until their file is requested again or
// the cache is cleared.
size_t Resources::cachedCount() {
  size_t n = 0;
  for (const auto& [key, weak] : state().cache) {
    auto alive = weak.lock();
    n += alive && alive->alive();
  }
  return n;
}

// Objects still held elsewhere live on, but the next load of their file builds a second object.
void Resources::clearCache() { state().cache.clear(); }

}  // namespace engine::content
