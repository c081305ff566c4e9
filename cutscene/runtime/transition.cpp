#include "cutscene/runtime/transition.h"

#include "engine/meta/convert.h"

namespace VOvuvevuz {

namespace {

// The first of the colour properties the material has, or null.
const std::string* colorName(const engine::Material& m) {
  // The list order decides: a material with both properties uses _Color. The pointer leads into a
  // static list, so it stays valid after the return.
  for (const std::string& n : TransitionData::shaderColorName()) {
    if (m.HasProperty(n)) return &n;
  }
  return nullptr;
}

template <class T>
std::vector<T*> under(engine::SceneObject* node) {
  return node->getComponentsInChildren<T>(true);
}

void setGraphicAlpha(engine::Graphic* g, float alpha) {
  engine::Color c = g->color();
  c.a = alpha;
  g->setColor(c);
}

}  // namespace

const std::vector<std::string>& TransitionData::shaderColorName() {
  // Built on the first call and kept for the whole run, which colorName's returned pointers rely
  // on.
  static const std::vector<std::string> names = {"_Color", "_TintColor"};
  return names;
}

void TransitionData::setAplha(float alpha) const {
  if (engine::Renderer* r = renderer.get()) {
    for (const auto& m : r->instancedMaterials()) {
      if (!m) continue;
      if (const std::string* n = colorName(*m)) {
        engine::Color c = m->GetColor(*n);
        c.a = alpha;
        m->SetColor(*n, c);
      }
    }
  } else if (engine::Light* l = light.get()) {
    engine::Color c = l->color();
    c.a = alpha;
    l->setColor(c);
  } else if (engine::Image* i = image.get()) {
    setGraphicAlpha(i, alpha);
  } else if (engine::RawImage* ri = rawImage.get()) {
    setGraphicAlpha(ri, alpha);
  } else if (engine::Text* t = text.get()) {
    setGraphicAlpha(t, alpha);
  }
}

// Appends without clearing, so several nodes can be gathered into one list.
void TransitionUtil::GetTransitionData(std::vector<TransitionData>& list, engine::SceneObject* node, float toAlpha) {
  if (!node) return;
  for (engine::Renderer* r : under<engine::Renderer>(node)) {
    // This one material decides whether the renderer is recorded and supplies revertAlpha;
    // setAplha later writes to each entry of materials().
    std::shared_ptr<engine::Material> m = r->material();
    if (!m) continue;
    const std::string* n = colorName(*m);
    if (!n) continue;
    TransitionData d;
    d.renderer = r;
    d.revertAlpha = m->GetColor(*n).a;
    d.toAlpha = toAlpha;
    list.push_back(d);
  }
  // Lights and UI graphics all fade through their colour's alpha.
  auto addColored = [&](auto member, auto* element) {
    // The member pointer picks the field to fill: with &TransitionData::light, d.*member is
    // d.light, and the other four stay empty.
    TransitionData d;
    d.*member = element;
    d.revertAlpha = element->color().a;
    d.toAlpha = toAlpha;
    list.push_back(d);
  };
  for (engine::Light* l : under<engine::Light>(node)) addColored(&TransitionData::light, l);
  for (engine::Image* g : under<engine::Image>(node)) addColored(&TransitionData::image, g);
  for (engine::RawImage* g : under<engine::RawImage>(node)) addColored(&TransitionData::rawImage, g);
  for (engine::Text* g : under<engine::Text>(node)) addColored(&TransitionData::text, g);
}

void TransitionUtil::GetRevertTransitionData(Helpers::IRevertable* owner, std::vector<Helpers::RevertInfo>& list,
                                             engine::SceneObject* node) {
  if (!node) return;
  using engine::meta::Convert;
  for (engine::Renderer* r : under<engine::Renderer>(node)) {
    for (const auto& m : r->materials()) {
      if (m && m->HasProperty("_Color")) {
        // The record targets the material, not its renderer, so a renderer with three such
        // materials gives three records.
        list.emplace_back(owner, m.get(), "color", Convert<engine::Color>::to(m->GetColor("_Color")));
      }
    }
  }
  for (engine::Light* l : under<engine::Light>(node)) {
    list.emplace_back(owner, l, "color", Convert<engine::Color>::to(l->color()));
  }
  for (engine::Graphic* g : under<engine::Image>(node)) list.emplace_back(owner, g, "color", Convert<engine::Color>::to(g->color()));
  for (engine::Graphic* g : under<engine::RawImage>(node)) list.emplace_back(owner, g, "color", Convert<engine::Color>::to(g->color()));
  for (engine::Graphic* g : under<engine::Text>(node)) list.emplace_back(owner, g, "color", Convert<engine::Color>::to(g->color()));
}

}  // namespace VOvuvevuz
