#pragma once
// A sprite (or a plain colour when it has none) filling its RectTransform.
#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

class Image final : public Component {
public:
    enum class Type { Simple = 0, Sliced = 1 };

    static void Describe(TypeInfo<Image>& t);

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    const glm::vec4& Color() const { return color; }
    void Color(const glm::vec4& c) { color = c; }
    Type ImageType() const { return type; }
    void ImageType(Type t) { type = t; }
    bool PreserveAspect() const { return preserveAspect; }
    void PreserveAspect(bool on) { preserveAspect = on; }
    bool RaycastTarget() const { return raycastTarget; }
    void RaycastTarget(bool on) { raycastTarget = on; }

    // A button's state colour, multiplied with the image colour when drawn.
    const glm::vec4& Tint() const { return tint_; }
    void Tint(const glm::vec4& t) { tint_ = t; }
    glm::vec4 DrawColor() const { return color * tint_; }

    // Sliced only when there is a border to slice by.
    bool DrawsSliced() const { return type == Type::Sliced && sprite && sprite->HasBorder(); }
    // Where the picture goes inside `rect`: all of it, or the largest
    // centred part with the sprite's aspect when preserveAspect is on.
    Rect DrawRect(const Rect& rect) const;

private:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool raycastTarget = true;
    glm::vec4 tint_{1.0f};
};
