#pragma once
#include "ui/LevelUnlocker.h"
