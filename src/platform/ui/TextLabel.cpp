/*
 * Binds a label's fields to their content names, fills keyed text from the string table and tells
 * canvas labels from world ones.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/Strings.h"

#include "platform/ui/Canvas.h"

void TextLabel::Describe(TypeInfo<TextLabel>& t) {
    t.Order(-100);
    t.Field("text", &TextLabel::text);
    t.Field("textKey", &TextLabel::textKey);
    t.Field("fontSize", &TextLabel::fontSize);
    t.Field("color", &TextLabel::color);
    t.Field("colour", &TextLabel::color);
    t.Field("hAlign", &TextLabel::hAlign);
    t.Field("vAlign", &TextLabel::vAlign);
    t.Field("bold", &TextLabel::bold);
    t.Field("worldHeight", &TextLabel::worldHeight);
}

void TextLabel::OnCreate() {
    // The lookup happens only here, so a later Text() call replaces the table's text.
    if (!textKey.empty()) text = Strings::Get(textKey);
}

bool TextLabel::IsWorldSpace() const { return Canvas::Above(Owner()) == nullptr; }
