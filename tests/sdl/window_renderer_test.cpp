// The window draws with SDL's software renderer when the OpenGL driver would rasterise
// on the CPU: the driver names that mean so.

#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/window_renderer.h"

namespace {

TEST(WindowRendererTest, SoftwareRasterisersAreKnownByTheirOpenGlNames) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::sdl::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace
