/*
 * Keeps pixels in one byte buffer, four bytes per pixel, and converts between it, float colours
 * and image files. Loading goes through decode, which reports failure as an empty buffer;
 * fromImage and fromImageFile turn that into exceptions, loadImage into false. Whatever changes
 * the size or swaps the buffer keeps its length at width * height * 4, because pixel access checks
 * only the coordinates before indexing. Nothing here changes the revision, so edits and loads stay
 * unannounced until the caller runs apply().
 */
#include "engine/image/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {

// Rounds to the nearest byte, so 0.5 becomes 127.5 and then 128, and a byte read back as byte /
// 255 returns to the same byte.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void checkSize(int width, int height, const char* method) {
    if (width < 1 || height < 1)
        throw std::invalid_argument(std::string("[Texture::") + method + "] A texture needs a size of at least 1 x 1, got " +
                                    std::to_string(width) + " x " + std::to_string(height) + ".");
}

// An empty rgba is the sign of failure; width and height count only when it is filled.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // bottom row first
    std::string error;
};

Decoded decode(std::span<const std::uint8_t> bytes) {
    Decoded out;
    if (bytes.empty()) {
        out.error = "no bytes";
        return out;
    }
    int channels = 0;
    // Flips the rows so that the bottom one comes first. The flag belongs to the calling thread
    // and is cleared before the failure check, so both outcomes leave it off.
    stbi_set_flip_vertically_on_load_thread(1);
    // Asking for 4 channels makes the decoder expand grey or RGB images to RGBA; channels merely
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width, &out.height, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        out.error = reason ? reason : "unknown decoder error";
        return out;
    }
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace

Texture::Texture(int width, int height, const Color& fill) {
    checkSize(width, height, "Texture");
    resize(width, height, fill);
}

std::shared_ptr<Texture> Texture::create(int width, int height, const Color& fill) {
    return std::make_shared<Texture>(width, height, fill);
}

std::shared_ptr<Texture> Texture::fromImage(std::span<const std::uint8_t> bytes) {
    Decoded d = decode(bytes);
    if (d.rgba.empty()) throw std::runtime_error("[Texture::fromImage] The bytes are not a readable image: " + d.error + ".");
    auto texture = std::make_shared<Texture>(d.width, d.height);
    texture->_rgba = std::move(d.rgba);
    return texture;
}

std::shared_ptr<Texture> Texture::fromImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("[Texture::fromImageFile] Cannot open \"" + path + "\".");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Decoded d = decode(bytes);
    if (d.rgba.empty()) throw std::runtime_error("[Texture::fromImageFile] \"" + path + "\" is not a readable image: " + d.error + ".");
    auto texture = std::make_shared<Texture>(d.width, d.height);
    texture->_rgba = std::move(d.rgba);
    texture->setPath(path);
    return texture;
}

// Checks x and y apart, since x equal to the width would otherwise land on the next row. In a
// texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
std::size_t Texture::offsetOf(int x, int y, const char* method) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        throw std::out_of_range(std::string("[Texture::") + method + "] Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(_width) + " x " + std::to_string(_height) + " texture.");
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
}

Color Texture::getPixel(int x, int y) const {
    const std::size_t o = offsetOf(x, y, "getPixel");
    return {_rgba[o] / 255.0f, _rgba[o + 1] / 255.0f, _rgba[o + 2] / 255.0f, _rgba[o + 3] / 255.0f};
}

void Texture::setPixel(int x, int y, const Color& color) {
    const std::size_t o = offsetOf(x, y, "setPixel");
    _rgba[o] = toByte(color.r);
    _rgba[o + 1] = toByte(color.g);
    _rgba[o + 2] = toByte(color.b);
    _rgba[o + 3] = toByte(color.a);
}

std::vector<Color> Texture::getPixels() const {
    std::vector<Color> out(_rgba.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {_rgba[i * 4] / 255.0f, _rgba[i * 4 + 1] / 255.0f, _rgba[i * 4 + 2] / 255.0f, _rgba[i * 4 + 3] / 255.0f};
    return out;
}

void Texture::setPixels(const std::vector<Color>& pixels) {
    // Checked before any write, so a wrong count leaves the old pixels whole.
    if (pixels.size() * 4 != _rgba.size())
        throw std::invalid_argument("[Texture::setPixels] Got " + std::to_string(pixels.size()) + " colours for a " +
                                    std::to_string(_width) + " x " + std::to_string(_height) + " texture; pass width * height.");
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        _rgba[i * 4] = toByte(pixels[i].r);
        _rgba[i * 4 + 1] = toByte(pixels[i].g);
        _rgba[i * 4 + 2] = toByte(pixels[i].b);
        _rgba[i * 4 + 3] = toByte(pixels[i].a);
    }
}

void Texture::setRawData(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != _rgba.size())
        throw std::invalid_argument("[Texture::setRawData] Got " + std::to_string(rgba.size()) + " bytes for a " +
                                    std::to_string(_width) + " x " + std::to_string(_height) + " texture; pass width * height * 4.");
    _rgba = std::move(rgba);
}

void Texture::resize(int width, int height, const Color& fill) {
    checkSize(width, height, "resize");
    _width = width;
    _height = height;
    // Multiplying as size_t matters: 30000 x 30000 x 4 is 3.6 billion, more than a 32-bit int
    // holds. The loop below then overwrites the whole buffer, so no old pixel survives a resize.
    _rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < _rgba.size(); i += 4) std::memcpy(&_rgba[i], px, 4);
}

bool Texture::loadImage(std::span<const std::uint8_t> bytes) {
    Decoded d = decode(bytes);
    if (d.rgba.empty()) return false;
    _width = d.width;
    _height = d.height;
    _rgba = std::move(d.rgba);
    return true;
}

std::vector<std::uint8_t> Texture::encodeToPNG() const {
    std::vector<std::uint8_t> out;
    // The PNG writer delivers its output through this callback. Without captures the lambda
    // converts to a plain function pointer, so the vector travels as the context.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // Our rows run bottom-up; PNG rows top-down: start at the last row and step backwards.
    const int stride = _width * 4;
    // For 2 x 3 pixels the stride is 8, so the writer starts at byte 16 and goes on to 8 and 0.
    // The height is at least 1, so the start never falls before the buffer.
    const std::uint8_t* lastRow = _rgba.data() + static_cast<std::size_t>(_height - 1) * static_cast<std::size_t>(stride);
    if (!stbi_write_png_to_func(sink, &out, _width, _height, 4, lastRow, -stride))
        throw std::runtime_error("[Texture::encodeToPNG] The PNG encoder failed.");
    return out;
}

}  // namespace engine
