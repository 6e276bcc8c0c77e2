/*
 * Static helpers that convert between Unix stamps and clock instants, between colours and hex
 * strings, and from cameras or sprites to textures or a PNG. The elapsed-time methods come in
 * pairs: the short form reads the clock and hands over to the form that takes the instant. Both
 * colour directions share matchesColorPattern, one to check its input and the other its result.
 * Nothing is cached between calls, but the PNG method changes the camera it is given and
 * overwrites one fixed path.
 */
#include "framework/core/Utils.h"

#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace Tovik::Utility {
namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a hex digit: any other character falls through to the last line and gives a meaningless
// number.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// "^#[A-Fa-f0-9]{6}": anchored at the start only, so a longer string with a valid start is a colour.
bool matchesColorPattern(std::string_view s) {
    // The size test comes first so that s[0] and the loop's indices 1 to 6 exist.
    if (s.size() < 7 || s[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!isHexDigit(s[i])) return false;
    return true;
}

// Uppercase hexadecimal without leading zeros; a single digit is written twice ("5" -> "55").
std::string channelHex(int value) {
    char buffer[16];
    // A negative whole part comes out in 32-bit two's complement, as integer hex formatting does.
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value));
    std::string part(buffer);
    if (part.size() == 1) part += part;
    return part;
}

Utils::TimePoint currentTime() { return std::chrono::system_clock::now(); }

}  // namespace

std::int64_t Utils::timestamp() {
    return std::chrono::duration_cast<std::chrono::seconds>(currentTime().time_since_epoch()).count();
}

Utils::TimePoint Utils::UnixTimeStampToDateTime(double unixTimeStamp) {
    // Whole and fractional seconds apart: scaling the whole stamp to nanoseconds in a double would
    // lose the fraction's last digits.
    const double whole = std::floor(unixTimeStamp);
    // floor goes down for negative stamps too, so the fraction is not negative: -1.25 splits into
    // -2 and 0.75.
    const auto fraction = std::chrono::round<TimePoint::duration>(std::chrono::duration<double>(unixTimeStamp - whole));
    return TimePoint(std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction);
}

int Utils::getMinutesFrom(std::int64_t timestamp) { return getMinutesFrom(timestamp, currentTime()); }

int Utils::getMinutesFrom(std::int64_t timestamp, TimePoint now) {
    const auto span = now - UnixTimeStampToDateTime(static_cast<double>(timestamp));
    // The cast truncates: a stamp 125 seconds old gives 2 here and 5 from getSecondsFrom.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(span).count());
}

int Utils::getSecondsFrom(std::int64_t timestamp) { return getSecondsFrom(timestamp, currentTime()); }

int Utils::getSecondsFrom(std::int64_t timestamp, TimePoint now) {
    const auto span = now - UnixTimeStampToDateTime(static_cast<double>(timestamp));
    // The remainder is taken before narrowing to int, so a span of many years cannot overflow it.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(span).count() % 60);
}

engine::Color Utils::hexToColor(std::string_view hex) {
    if (!matchesColorPattern(hex)) return engine::Color::black();
    // hexValue does not check its input, so this relies on the pattern test above. In "#FF8000",
    // channel(3) reads 8 and 0, which gives 128 / 255, about 0.502.
    auto channel = [&](std::size_t at) { return static_cast<float>(hexValue(hex[at]) * 16 + hexValue(hex[at + 1])) / 255.0f; };
    return {channel(1), channel(3), channel(5), 1.0f};
}

std::string Utils::colorToHex(const engine::Color& color) {
    std::string hex = "#";
    for (float channel : {color.r, color.g, color.b}) {
        // As a float, INT_MAX rounds up to 2147483648, which int cannot hold, so the comparison
        // below has to stay strict. NaN fails both comparisons and is caught by the negation.
        const float scaled = channel * 255.0f;
        // NaN or a whole part beyond int has no colour string.
        if (!(scaled > static_cast<float>(INT_MIN) && scaled < static_cast<float>(INT_MAX))) return "#000000";
        // The cast drops the fraction: a channel of 0.5 scales to 127.5 and is written as 7F.
        hex += channelHex(static_cast<int>(scaled));
    }
    return matchesColorPattern(hex) ? hex : "#000000";
}

std::shared_ptr<engine::Texture> Utils::getScreenshot(engine::Camera& camera) {
    const auto& target = camera.targetTexture();
    if (!target)
        throw std::logic_error("[Utils::getScreenshot] The camera '" + camera.name() +
                               "' has no render target; give it one with setTargetTexture first.");
    auto screenshot = engine::Texture::create(target->width(), target->height());
    target->readPixels(*screenshot);
    screenshot->apply();
    return screenshot;
}

void Utils::makeSquarePngFromOurVirtualThingy(engine::Camera& camera) {
    constexpr int size = 512;
    camera.setAspect(1.0f);
    auto target = engine::RenderTexture::create(size, size, 24);
    // The target is attached before the draw so that the picture lands in it.
    camera.setTargetTexture(target);
    // Only this camera draws, whether or not it is enabled, with whatever the frame would show it.
    engine::RenderFrame frame = engine::RenderModule::gatherFrame();
    frame.cameras = {&camera};
    engine::World::current().moduleOrAdd<engine::RenderModule>().backend().draw(frame);
    auto image = target->readPixels();
    // The pixels are already in image. Detaching before the file is written leaves the camera
    // without a target even when the write throws.
    camera.setTargetTexture(nullptr);

    // The image is RGB: whatever alpha the target holds does not reach the file.
    std::vector<std::uint8_t> rgba = image->rawData();
    // A pixel is four bytes with alpha last, so alpha sits at 3, 7, 11 and so on.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // The edited bytes must go back before encoding, because encodeToPNG works on the image and
    // not on rgba.
    image->setRawData(std::move(rgba));
    image->apply();
    const std::vector<std::uint8_t> png = image->encodeToPNG();

    const std::string path = OurTempSquareImageLocation();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open is caught here too: it sets the stream's fail state, which the write does not
    // clear.
    if (!out) throw std::runtime_error("[Utils::makeSquarePngFromOurVirtualThingy] Cannot write \"" + path + "\".");
}

std::shared_ptr<engine::Texture> Utils::textureFromSprite(const engine::Sprite& sprite) {
    const auto& source = sprite.texture();
    const engine::PixelRect& rect = sprite.rect();
    // The result is then the shared source, so changing its pixels changes the sprite's texture;
    // the path below gives an independent copy.
    if (rect.width == static_cast<float>(source->width())) return source;
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    const int width = static_cast<int>(rect.width), height = static_cast<int>(rect.height);
    auto copy = engine::Texture::create(width, height);
    const auto& from = source->rawData();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int row = 0; row < height; ++row) {
        // Rows lie one source width apart, not one sprite width. With a source 8 wide, x0 = 2 and
        // y0 = 3, row 0 starts at byte (3 * 8 + 2) * 4 = 104.
        const auto* begin = from.data() + (static_cast<std::size_t>(y0 + row) * static_cast<std::size_t>(source->width()) +
                                           static_cast<std::size_t>(x0)) * 4;
        std::copy(begin, begin + static_cast<std::ptrdiff_t>(width) * 4,
                  pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    }
    copy->setRawData(std::move(pixels));
    copy->apply();
    return copy;
}

std::string Utils::OurTempSquareImageLocation() { return engine::DataDirectory::path().string() + "/p.png"; }

std::string Utils::MemoryAddress::format(const volatile void* address) {
    // The prefix, 16 digits of a 64-bit address and the terminator take 19 characters.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return buffer;
}

}  // namespace Tovik::Utility
