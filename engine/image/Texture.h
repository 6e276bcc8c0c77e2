#pragma once
// A 2D RGBA8 texture kept on the CPU side. Pixel (0, 0) is the bottom-left corner and rows run upwards,
// the way texture coordinates do; PNG files store the top row first, so encode and load flip rows.
// Edits are seen by a drawing backend only after apply(), which bumps revision().
// Content loads image files (.png, .jpg) as textures; a JSON data asset of type "Texture" is a
// 1 x 1 white texture with its sampling settings (_filterMode, _wrapMode).
#include "engine/core/Asset.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };
BOOST_DESCRIBE_ENUM(FilterMode, Point, Bilinear)
BOOST_DESCRIBE_ENUM(TextureWrapMode, Repeat, Clamp)

class Texture : public Asset {
    BL_ASSET(Texture)

public:
    Texture() : Texture(1, 1, Color::white()) {}
    Texture(int width, int height, const Color& fill = Color::clear());  // sizes >= 1
    static std::shared_ptr<Texture> create(int width, int height, const Color& fill = Color::clear());
    // Decodes PNG (or any format stb_image reads); throws with the reason when the bytes are not an image.
    static std::shared_ptr<Texture> fromImage(std::span<const std::uint8_t> bytes);
    static std::shared_ptr<Texture> fromImageFile(const std::string& path);

    int width() const { return _width; }
    int height() const { return _height; }

    // Coordinates outside the texture are a programming error and throw.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color& color);  // channels are clamped to 0..1 and rounded to 8 bits
    std::vector<Color> getPixels() const;             // width * height, bottom row first
    void setPixels(const std::vector<Color>& pixels); // must hold width * height colours
    // Raw RGBA bytes in the same order as getPixels (4 bytes per pixel).
    const std::vector<std::uint8_t>& rawData() const { return _rgba; }
    void setRawData(std::vector<std::uint8_t> rgba);  // must hold width * height * 4 bytes
    void resize(int width, int height, const Color& fill = Color::clear());

    // Replaces size and pixels with a decoded image; returns false and leaves the texture as it was
    // when the bytes are not an image.
    bool loadImage(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> encodeToPNG() const;

    // Marks the pixels as final for this round of edits; a backend re-uploads when revision() changes.
    void apply() { ++_revision; }
    std::uint64_t revision() const { return _revision; }

    FilterMode filterMode() const { return _filterMode; }
    void setFilterMode(FilterMode mode) { _filterMode = mode; }
    TextureWrapMode wrapMode() const { return _wrapMode; }
    void setWrapMode(TextureWrapMode mode) { _wrapMode = mode; }

private:
    std::size_t offsetOf(int x, int y, const char* method) const;

    int _width = 1;
    int _height = 1;
    std::vector<std::uint8_t> _rgba;
    std::uint64_t _revision = 1;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Clamp;
    BOOST_DESCRIBE_CLASS(Texture, (Asset), (), (), (_filterMode, _wrapMode))
};

}  // namespace engine
