#pragma once
// What every fuzz target shares: the process set up once (types, a quiet log, a scratch folder), a
// fresh world and log capture per input so that runs are independent, and the way a target reports
// a broken promise (an abort, which libFuzzer keeps as a crash with the input that caused it).
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***) { fuzz::initProcess(); return 0; }
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       fuzz::Run run;                       // a new World, the log captured
//       ...
//       if (broken) fuzz::fault("what was expected and what happened");
//   }
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

// Once per process: registers the game's types, silences the console (FUZZ_LOG=1 keeps it, to read a
// reproducer's run), and makes the scratch folder.
void initProcess();

// A folder of this process only, under $TMPDIR, removed when the process exits normally.
const std::filesystem::path& scratchDirectory();

// The source tree's content folder, as the build knows it.
std::filesystem::path contentDirectory();

// One input's run: a world made before anything of the input and destroyed after it, and every log
// line of the run.
class Run {
public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    engine::World& world() { return *_world; }
    const engine::LogCapture& log() const { return _log; }

private:
    engine::LogCapture _log;
    std::unique_ptr<engine::World> _world;
};

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Prints the broken promise and the log of the run so far, then aborts.
[[noreturn]] void fault(std::string_view what, const engine::LogCapture* log = nullptr);

// Whether the targets steer around the faults they found that are not mended yet (each guard names
// its fault and is listed in fuzz/README.md), so that a run explores the rest. FUZZ_KNOWN_FAULTS=0
// turns every guard off, to see whether a mend has landed.
bool steerAroundKnownFaults();

// The deepest nesting of JSON arrays and objects in the text, brackets inside strings not counted; any
// text has one, valid JSON or not.
std::size_t jsonNesting(std::string_view text);

// Known fault: a number beyond the double range ("1e400") makes the JSON parser throw its out_of_range
// error 406, which ContentLoader's readDocument and JsonSerializer's parse let through, catching only
// parse_error. True for that error while the guards are on.
bool isKnownNumberOverflow(const std::exception& e);

}  // namespace fuzz
