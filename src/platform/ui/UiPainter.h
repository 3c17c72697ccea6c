#pragma once
// What the draw pass asks of the renderer. The app implements it; tests
// record the calls. Rectangles are screen pixels, origin bottom-left, and
// `clip` is the part of the screen the call may touch.
#include <glm/vec4.hpp>
#include <string>

#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextAlign.h"

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // `sprite` is null for a plain colour rectangle. When `sliced`, the
    // sprite's border (sprite pixels) is drawn borderScale screen pixels
    // per sprite pixel and only the middle stretches.
    virtual void DrawImage(const Rect& screenRect, const Sprite* sprite, const glm::vec4& colour, bool sliced,
                           float borderScale, const Rect& clip) = 0;
    // `pixelSize` is the line height in screen pixels.
    virtual void DrawText(const Rect& screenRect, const std::string& text, float pixelSize, const glm::vec4& colour,
                          HAlign hAlign, VAlign vAlign, bool bold, const Rect& clip) = 0;
};
