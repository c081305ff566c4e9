#include "battle/hud_text_entry.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

float lastKeyTime(const engine::AnimationCurve& c) { return c.length() > 0 ? c[c.length() - 1].time : 0; }

float now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

}  // namespace

engine::AnimationCurve& UHudTextEntryCurves::active(int index) {
  switch (index) {
    case 0:
      return offsetCurveX;
    case 1:
      return offsetCurveY;
    case 2:
      return alphaCurve;
    default:
      return scaleCurve;
  }
}

void UHudTextEntryCurves::awake() {
  curves_ = {offsetCurveX, offsetCurveY, alphaCurve, scaleCurve};
  totalEnd_ = 0;
  for (const auto& c : curves_) totalEnd_ = std::max(totalEnd_, lastKeyTime(c));
  mRightScreenBorder_ = Vector2(static_cast<float>(engine::Application::screenWidth()), 0);
  mLeftScreenBorder_ = Vector2(0, 0);
}

void UHudTextEntryCurves::SetType(int32_t value) {
  if (value == type_) return;
  type_ = value;
  const std::vector<engine::AnimationCurve>& set = value == 1 ? curvesCrite : curves_;
  for (int i = 0; i < 4 && i < static_cast<int>(set.size()); ++i) active(i) = set[static_cast<size_t>(i)];
}

void UHudTextEntryCurves::record(engine::RectTransform* rect) {
  damageList_.emplace_back(rect);
  defPosList_.push_back(rect->anchoredPosition());
  defScaleList_.push_back(rect->localScale());
}

void UHudTextEntryCurves::dropLabels() {
  // Labels this entry made for a number are its own; a label handed in stays the caller's.
  for (auto& made : madeLabels_) {
    if (made) engine::Object::DestroyImmediate(made.get());
  }
  madeLabels_.clear();
  damageList_.clear();
  defPosList_.clear();
  defScaleList_.clear();
}

void UHudTextEntryCurves::SetCustomText(const std::string& txt, std::shared_ptr<engine::Font> font, float size,
                                        int32_t numIndex, float basePosX, float basePosY,
                                        std::shared_ptr<engine::Texture> sprite,
                                        std::shared_ptr<engine::Texture> spriteFront, engine::SceneObject* labelObj) {
  dropLabels();
  basePosY_ = basePosY;
  const float x = numIndex % 2 != 0 ? -basePosX : basePosX;
  const std::vector<std::string> chars = characters(txt);

  float s = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    engine::SceneObject* made =
        labelObj && textParent ? engine::Instantiate(labelObj, textParent.get(), false) : nullptr;
    if (!made) engine::Log::error("  UHudTextEntryCurves    SetNewText obj ==null");
    engine::Text* text = made ? made->getComponent<engine::Text>() : nullptr;
    if (made) madeLabels_.emplace_back(made);
    if (!text) {
      engine::Log::info(" SetNewText  tempObj = ");
      continue;
    }
    text->setText(chars[i]);
    text->setFont(font);
    engine::RectTransform* rect = text->rectTransform();
    const float h = rect->rect().height;
    if (i == 0) {
      rect->setLocalScale(Vector3(1.1f, 1.1f, 1));
      rect->setAnchoredPosition(Vector2(s, h));
      s += imageWidth * 1.1f;
    } else {
      // Every label after the second sits a little up or down, alternately.
      const float dy = i == 1 ? 0.0f : (i % 2 == 0 ? 3.0f : -3.0f);
      rect->setAnchoredPosition(Vector2(s, h + dy));
      s += imageWidth;
    }
    record(rect);
  }

  if (textParent) {
    textParent->sceneObject()->SetActive(true);
    textParent->setLocalScale(Vector3(size, size, 1));
    textParent->setAnchoredPosition(Vector2(x, 0) + hudNodeDeltaX + hudNodeDeltaY);
  }
  mTextWidthHalf_ = TextHeight * static_cast<float>(chars.size()) * 0.5f;
  if (imageTop) {
    if (sprite || spriteFront) {
      imageTop->sceneObject()->SetActive(true);
      imageTop->setSprite(spriteFront ? spriteFront : sprite);
      imageTop->transform()->setLocalScale(Vector3(size, size, 1));
      imageTop->SetNativeSize();
      mSpriteYOffset_ = TextHeight * size + imageYOffset;
      placeIcon();
    } else {
      imageTop->sceneObject()->SetActive(false);
    }
  }
  starttime = now();
}

void UHudTextEntryCurves::SetCustomStrText(const std::string& str, const engine::Color& color, float size,
                                           float basePosX, float basePosY, int32_t numIndex,
                                           engine::SceneObject* labelObj) {
  dropLabels();
  basePosY_ = basePosY;
  const float x = numIndex % 2 != 0 ? -basePosX : basePosX;
  if (labelObj && textParent) {
    labelObj->transform()->SetParent(textParent.get(), false);
    if (auto* text = labelObj->getComponent<engine::Text>()) {
      text->setText(str);
      text->setColor(color);
      record(text->rectTransform());
    }
  }
  if (textParent) {
    textParent->sceneObject()->SetActive(true);
    textParent->setLocalScale(Vector3(size, size, 1));
    textParent->setAnchoredPosition(hudImageDeltaY + Vector2(x, imageHeight));
  }
  if (imageTop) imageTop->sceneObject()->SetActive(false);
  if (imageFront) imageFront->sceneObject()->SetActive(false);
  starttime = now();
}

void UHudTextEntryCurves::SetCustomImage(std::shared_ptr<engine::Texture> sprite, float size, float basePosX,
                                         float basePosY, int32_t numIndex) {
  if (textParent) textParent->sceneObject()->SetActive(false);
  basePosY_ = basePosY;
  const float x = numIndex % 2 != 0 ? -basePosX : basePosX;
  if (imageTop) {
    imageTop->sceneObject()->SetActive(true);
    imageTop->setSprite(std::move(sprite));
    imageTop->SetNativeSize();
    imageTop->transform()->setLocalScale(Vector3(size, size, 1));
    imageTop->rectTransform()->setAnchoredPosition(hudImageDeltaY + Vector2(x, imageHeight));
  }
  if (imageFront) imageFront->sceneObject()->SetActive(false);
  starttime = now();
}

void UHudTextEntryCurves::placeIcon() {
  if (!imageTop || !textParent) return;
  const Vector2 p = textParent->anchoredPosition();
  imageTop->rectTransform()->setAnchoredPosition(Vector2(p.x, p.y + mSpriteYOffset_));
}

void UHudTextEntryCurves::setObjActive(bool activeState) {
  if (obj) obj->sceneObject()->SetActive(activeState);
  isEntryDelete = activeState;
}

void UHudTextEntryCurves::setObjSiblingIndex(int32_t index) {
  if (obj) obj->SetSiblingIndex(index);
}

float UHudTextEntryCurves::GetEndTime(int32_t curveIndex) const {
  if (curveIndex < 0 || curveIndex > 3 || static_cast<size_t>(curveIndex) >= curves_.size()) return 0;
  return lastKeyTime(curves_[static_cast<size_t>(curveIndex)]);
}

void UHudTextEntryCurves::SetCurveKayframe(int32_t curveIndex, float time, float value) {
  if (curveIndex < 0 || curveIndex > 3 || static_cast<size_t>(curveIndex) >= curves_.size()) return;
  auto apply = [time, value](engine::AnimationCurve& c) {
    for (int k = 0; k < c.length(); ++k) {
      if (c[k].time == time) {
        engine::Keyframe key = c[k];
        key.value = value;
        c.MoveKey(k, key);
        return;
      }
    }
    c.AddKey(time, value);
  };
  apply(curves_[static_cast<size_t>(curveIndex)]);
  // The normal set is what plays while the entry is of the normal type.
  if (type_ != 1) apply(active(curveIndex));
}

void UHudTextEntryCurves::keepOnScreen() {
  if (!LayoutRoot || !textParent) return;
  auto* root = dynamic_cast<engine::RectTransform*>(LayoutRoot->transform());
  Vector2 right, left;
  using engine::RectTransformUtility::ScreenPointToLocalPointInRectangle;
  if (!ScreenPointToLocalPointInRectangle(root, mRightScreenBorder_, hudCamera.get(), right)) return;
  if (!ScreenPointToLocalPointInRectangle(root, mLeftScreenBorder_, hudCamera.get(), left)) return;
  Vector2 p = textParent->anchoredPosition();
  if (right.x < p.x + mTextWidthHalf_) {
    p.x = right.x - 1.5f * mTextWidthHalf_;
    textParent->setAnchoredPosition(p);
  } else if (left.x > p.x - mTextWidthHalf_) {
    p.x = left.x + mTextWidthHalf_;
    textParent->setAnchoredPosition(p);
  }
}

void UHudTextEntryCurves::endEntry() {
  dropLabels();
  if (onDelete) {
    onDelete();
  } else if (canDestroy) {
    if (obj) engine::Object::Destroy(obj->sceneObject());
  } else {
    setObjActive(false);
  }
  transform()->setLocalPosition(Vector3::zero());
}

void UHudTextEntryCurves::update() {
  if (obj) {
    time_ = now();
    const float t = (time_ - starttime) * timeScale;
    const float x = offsetCurveX.Evaluate(t);
    const float y = offsetCurveY.Evaluate(t);
    const float alpha = alphaCurve.Evaluate(t);
    const float scale = scaleCurve.Evaluate(t);
    if (t > totalEnd_) {
      endEntry();
    } else {
      keepOnScreen();
      if (LayoutRoot) LayoutRoot->setAlpha(alpha * alphaRatio);
      if (type_ != 1) {
        transform()->setLocalPosition(Vector3(x * xRatio, y * yRatio + basePosY_, 0));
        transform()->setLocalScale(Vector3(scale, scale, scale));
      } else {
        const float step = engine::Time::fixedDeltaTime();
        for (size_t i = 0; i < damageList_.size(); ++i) {
          engine::RectTransform* label = damageList_[i].get();
          if (!label) continue;
          const float ti = (time_ - (starttime + step * static_cast<float>(i))) * timeScale;
          const float xi = offsetCurveX.Evaluate(ti);
          const float yi = offsetCurveY.Evaluate(ti);
          const float si = scaleCurve.Evaluate(ti);
          label->setAnchoredPosition(defPosList_[i] + Vector2(xi, yi + basePosY_));
          label->setLocalScale(Vector3(si * defScaleList_[i].x, si * defScaleList_[i].y, si));
          if (i == 0 && imageTop) {
            imageTop->transform()->setLocalScale(Vector3(si, si, 1));
            mSpriteYOffset_ = si * TextHeight + imageYOffset + basePosY_;
            placeIcon();
          }
        }
      }
    }
  }
  curTime_ += engine::Time::deltaTime();
  if (curTime_ - lastTime_ >= clearScaleDeltaTime) {
    scaleCounter = 0;
    lastTime_ = curTime_;
  }
}
