// Automatic MSAA leaves antialiasing off where the CPU draws the pixels.
#include <gtest/gtest.h>

#include "platform/render/GlWindow.h"

TEST(SoftwareRenderer, KnowsTheCpuRasterizersByTheirRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"Mali-G57", false},
        {"Adreno (TM) 618", false},
        {"", false},
    };
    // The match has to be selective: the Mesa Intel row is a hardware driver from the same project
    // as llvmpipe, so the word Mesa must not count as software. A failure prints the renderer
    // string.
    for (const Case& c : cases) EXPECT_EQ(GlWindow::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}
