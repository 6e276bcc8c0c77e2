#pragma once
// The screen the game draws on: size in pixels, safe area, orientation, density.
// The window sets it from the real window; headless runs and tests set it directly.
#include <glm/vec2.hpp>

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
    bool operator==(const ScreenRect&) const = default;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);  // also resets the safe area to the full screen
    static ScreenRect safeArea();
    static void setSafeArea(const ScreenRect& area);
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation orientation);
    static float dpi();
    static void setDpi(float dpi);
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    static void reset();  // 1280 x 720, full safe area, landscape, 96 dpi
};

}  // namespace engine
