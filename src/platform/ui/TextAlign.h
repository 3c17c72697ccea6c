#pragma once
// Text alignment inside a label's rectangle. Content stores them as numbers.
enum class HAlign { Left = 0, Center = 1, Right = 2 };
enum class VAlign { Top = 0, Middle = 1, Bottom = 2 };
