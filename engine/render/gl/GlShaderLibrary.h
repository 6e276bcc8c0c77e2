#pragma once
// The GLSL programs behind the shader names materials use. Every name maps to one program kind;
// an unknown name draws as "Standard". Programs are built on first use.
#include "engine/render/gl/GlProgram.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Material;
}

namespace engine::gl {

// LandPlain and FloorPlain are Land and Floor at a threshold where the noise cannot change a pixel
// (a land wholly one colour, a floor not dissolving): the same look without the per-pixel noise, and the
// floor without the discard that would turn off the early depth test.
enum class ProgramKind { Lit, Unlit, Land, Floor, Flag, CooldownRing, Sea, VertexColor, Ui, LandPlain, FloorPlain, Count };

// How one material slot draws: the program, whether it blends, whether it samples a main texture, and
// the queue it sorts in.
struct DrawChoice {
    ProgramKind kind = ProgramKind::Lit;
    bool blended = false;
    bool untextured = false;
    int queue = 2000;
};

class GlShaderLibrary {
public:
    // The sea is a window-only look; declaring it here lets content name it like any other shader.
    static constexpr const char* SEA_SHADER = "Borderline/Sea";
    static void declareWindowShaders();

    static ProgramKind kindOf(std::string_view shaderName);
    // The kind to draw with for a material's threshold: the plain variant where the noise cannot show.
    static ProgramKind variantFor(ProgramKind kind, float threshold);
    // A floor dissolved past its last cut discards every pixel, at the cost of its noise on each one.
    static bool drawsNothing(ProgramKind kind, float threshold);
    // The draw of a material slot (none: the default "Standard"); streamed for the lines' and particles'
    // geometry built per camera. Empty for a floor that would discard every pixel.
    static std::optional<DrawChoice> drawFor(const Material* material, bool streamed);
    // Drawn blended after opaque things, whatever the material says.
    static bool blended(ProgramKind kind);
    // Both faces: a flag cloth and flat UI-like planes are seen from either side.
    static bool doubleSided(ProgramKind kind);

    // Instanced: the model and normal matrices come per instance from the vertex array (SLOT_INSTANCE_*)
    // instead of uniforms, so that one call draws every copy of a mesh. Untextured: for a material
    // without a main texture, which would only multiply by white; the fetch is a large share of a
    // cheap shader's cost on a software rasteriser.
    const GlProgram& program(ProgramKind kind, bool instanced = false, bool untextured = false);

private:
    static constexpr std::size_t VARIANTS = 4;  // instanced × untextured
    std::array<std::unique_ptr<GlProgram>, static_cast<std::size_t>(ProgramKind::Count) * VARIANTS> _programs;
};

}  // namespace engine::gl
