#pragma once
// A line (or lines) of text. Under a canvas it fills its RectTransform; with
// no canvas above it, it is a camera-facing label in the world at its
// transform, worldHeight units tall per line, drawn by the renderer.
#include <glm/vec4.hpp>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/ui/TextAlign.h"

class TextLabel final : public Component {
public:
    static void Describe(TypeInfo<TextLabel>& t);

    const std::string& Text() const { return text; }
    // Text set by code is the code's: a key the label carried no longer
    // applies (a label first shown later would otherwise show the key's text).
    void Text(const std::string& s) {
        text = s;
        textKey.clear();
    }
    float FontSize() const { return fontSize; }
    void FontSize(float s) { fontSize = s; }
    const glm::vec4& Color() const { return color; }
    void Color(const glm::vec4& c) { color = c; }
    HAlign HorizontalAlign() const { return hAlign; }
    void HorizontalAlign(HAlign a) { hAlign = a; }
    VAlign VerticalAlign() const { return vAlign; }
    void VerticalAlign(VAlign a) { vAlign = a; }
    bool Bold() const { return bold; }
    void Bold(bool on) { bold = on; }
    float WorldHeight() const { return worldHeight; }
    void WorldHeight(float h) { worldHeight = h; }

    bool IsWorldSpace() const;
    const std::string& TextKey() const { return textKey; }

private:
    void OnCreate() override;

    std::string text;
    // The string table's key for the text: set, the text is the table's
    // (in the player's language) from creation on.
    std::string textKey;
    float fontSize = 48.0f;  // canvas units
    glm::vec4 color{1.0f};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool bold = false;
    float worldHeight = 0.5f;
};
