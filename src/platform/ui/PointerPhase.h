#pragma once
// What a finger (or the mouse) did this frame, as the app reports it.
enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };
