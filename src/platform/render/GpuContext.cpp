/*
 * Numbers contexts upward from 1; g_last survives Closed, so a reopened context gets a new number.
 */
#include "platform/render/GpuContext.h"

namespace {
uint32_t g_current = 0;
uint32_t g_last = 0;
}  // namespace

uint32_t GpuContext::Current() { return g_current; }

void GpuContext::Opened() { g_current = ++g_last; }

void GpuContext::Closed() { g_current = 0; }
