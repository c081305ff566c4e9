#pragma once
// The web requests as scripts see them: engine.WebRequest (with engine.WebRequest.Result) and
// engine.AudioType.
namespace engine {

namespace meta {
class Registry;
}

// Meant for Registry::addModule, which runs it once.
void registerNetTypes(meta::Registry& registry);

}  // namespace engine
