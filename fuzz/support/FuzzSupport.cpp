/*
 * Gives fuzz targets their process-wide setup, a world for each input, and a way to stop on a
 * broken expectation. initProcess registers the types and makes the scratch folder, which
 * scratchDirectory then hands out for the rest of the process. A Run owns its world and log, while
 * the folder and the guard switch outlive every Run. fault ends the process, so nothing after a
 * call to it runs.
 */
#include "fuzz/support/FuzzSupport.h"

#include "game/app/GameContent.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path path;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "borderline-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in the string's own buffer, so afterwards `pattern` holds the
        // folder's real name.
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        path = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const fs::path& scratchDirectory() {
    static Scratch scratch;
    return scratch.path;
}

fs::path contentDirectory() { return BORDERLINE_CONTENT_DIR; }

void initProcess() {
    registerGameTypes();
    const char* keep = std::getenv("FUZZ_LOG");
    engine::Log::setConsoleEnabled(keep && std::string_view(keep) == "1");
    scratchDirectory();
}

// The faults these guards stepped around are mended and their inputs replay from fuzz/regressions/; the
// guards stay for a fault found next, until its mend lands: FUZZ_KNOWN_FAULTS=1 turns them on.
bool steerAroundKnownFaults() {
    // Read at the first call and kept, so changing the variable later in the process has no
    // effect.
    static const bool steer = [] {
        const char* value = std::getenv("FUZZ_KNOWN_FAULTS");
        return value && std::string_view(value) == "1";
    }();
    return steer;
}

std::size_t jsonNesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts the bracket before comparing: "[{}]" reaches 1, then 2, and gives 2.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer with nothing open is ignored, because the unsigned depth would wrap; "]]["
            // gives 1.
            --depth;
        }
    }
    return deepest;
}

bool isKnownNumberOverflow(const std::exception& e) {
    const auto* overflow = dynamic_cast<const nlohmann::json::out_of_range*>(&e);
    return steerAroundKnownFaults() && overflow && overflow->id == 406;
}

Run::Run() : _world(std::make_unique<engine::World>()) {}

Run::~Run() { _world.reset(); }

void fault(std::string_view what, const engine::LogCapture* log) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    if (log) {
        std::fprintf(stderr, "fuzz: the run's log:\n");
        for (const engine::LogLine& line : log->lines())
            std::fprintf(stderr, "  [%s] %s\n", std::string(engine::logLevelName(line.level)).c_str(), line.text.c_str());
    }
    std::abort();
}

}  // namespace fuzz
