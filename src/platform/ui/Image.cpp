/*
 * Binds an image's content fields and fits its picture into a rectangle without distorting it.
 */
#include "platform/ui/Image.h"

void Image::Describe(TypeInfo<Image>& t) {
    t.Order(-100);
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("colour", &Image::color);
    t.Field("imageType", &Image::type);  // "type" names the component in content
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("raycastTarget", &Image::raycastTarget);
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || type != Type::Simple || !sprite || rect.Empty()) return rect;
    const float want = sprite->Aspect();
    glm::vec2 size = rect.Size();
    // A rectangle too wide keeps its height: 300 x 100 with aspect 2 becomes 200 x 100, leaving 50
    // free on each side.
    if (size.x / size.y > want)
        size.x = size.y * want;
    else
        size.y = size.x / want;
    const glm::vec2 min = rect.Center() - size * 0.5f;
    return Rect{min, min + size};
}
