#pragma once
// Stateless helpers: Unix time stamps, colour strings, screenshots and texture copies, debug addresses.
#include "engine/math/Color.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {
class Camera;
class Sprite;
class Texture;
}  // namespace engine

namespace Tovik::Utility {

class Utils {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Now as Unix time, whole seconds.
    static std::int64_t timestamp();
    // The instant of a Unix time stamp; spans between instants are exact whatever the local offset.
    static TimePoint UnixTimeStampToDateTime(double unixTimeStamp);
    // Whole minutes from the stamp until now (the total, truncated).
    static int getMinutesFrom(std::int64_t timestamp);
    static int getMinutesFrom(std::int64_t timestamp, TimePoint now);
    // The seconds part (0 to 59) of the span from the stamp until now.
    static int getSecondsFrom(std::int64_t timestamp);
    static int getSecondsFrom(std::int64_t timestamp, TimePoint now);

    // "#RRGGBB" (anything after the six digits is ignored); opaque black when the string is not one.
    static engine::Color hexToColor(std::string_view hex);
    // "#RRGGBB" of the colour's red, green and blue; alpha is not written.
    static std::string colorToHex(const engine::Color& color);

    // A new RGBA texture with the pixels of the camera's render target; throws when it has none.
    static std::shared_ptr<engine::Texture> getScreenshot(engine::Camera& camera);
    // Renders the camera square (its aspect stays 1) into 512 x 512 and writes it as a PNG to
    // OurTempSquareImageLocation(); the camera is left without a render target.
    static void makeSquarePngFromOurVirtualThingy(engine::Camera& camera);
    // The data directory followed by "/p.png".
    static std::string OurTempSquareImageLocation();
    // The sprite's own texture when the sprite is as wide as it, else a new texture of just the sprite.
    static std::shared_ptr<engine::Texture> textureFromSprite(const engine::Sprite& sprite);

    class MemoryAddress {
    public:
        // "0x" and the uppercase hexadecimal address of the object (or of what a pointer points at).
        template <class T> static std::string Get(const T& a) {
            if constexpr (std::is_pointer_v<T>) return format(static_cast<const volatile void*>(a));
            else return format(static_cast<const volatile void*>(std::addressof(a)));
        }

    private:
        static std::string format(const volatile void* address);
    };
};

}  // namespace Tovik::Utility
