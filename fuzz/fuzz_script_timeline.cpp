// A scripted input timeline (engine/input/ScriptedInputDriver, the text form that --script FILE reads
// through fromFile), parsed and then played through a world's InputModule, the way the apps and the
// tests play one, for the frames it covers (at most kMaxFrames).
//
// Promises checked besides the sanitizers' and the input code's own assertions: a bad script throws
// only std::invalid_argument with the "[ScriptedInputDriver::fromText] <source>:<line>: " prefix; the
// driver has played every event once the last event frame has been read; and a frame without events
// has no button, key or scroll edge.
#include "fuzz/support/FuzzSupport.h"

#include "engine/core/FrameDriver.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"

#include <cctype>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using engine::ScriptedInputDriver;

// Enough for every script the repository has (the longest plays about 900 frames).
constexpr std::uint64_t kMaxFrames = 2000;

// Known fault: a drag schedules one event per frame of movement up front, with no bound on the count
// (ScriptedInputDriver::drag and touchDrag), so "0 pointer drag 0 0 1 1 2000000000" asks for tens of
// gigabytes. True when a drag line's frame count, its last word, has more digits than any script needs.
bool asksForAHugeDrag(std::string_view text) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word, last;
        bool drag = false;
        while (in >> word) {
            std::string lower = word;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            drag = drag || lower == "drag";
            last = word;
        }
        if (drag && last.size() > 6) return true;
    }
    return false;
}

// Known fault: a click, key press or drag computes its later frames as frame + n unchecked, so near the
// largest frame number they wrap around to frame 0 and onwards; each wrapped event is then inserted in
// front of all the others, so "18446744073709515615 touch 2 drag 3 4 3 2 70958" takes tens of seconds
// (ScriptedInputDriver::drag, touchDrag, click, keyPress). True when a line's frame has more digits than
// any script needs (frames past 10^18).
bool startsNearTheLastFrame(std::string_view text) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string frame;
        if (in >> frame && frame.size() > 18 && frame.front() != '#') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (fuzz::steerAroundKnownFaults() && (asksForAHugeDrag(text) || startsNearTheLastFrame(text))) return -1;
    std::shared_ptr<ScriptedInputDriver> driver;
    try {
        driver = ScriptedInputDriver::fromText(text, "fuzz");
    } catch (const std::invalid_argument& e) {
        if (!std::string_view(e.what()).starts_with("[ScriptedInputDriver::fromText] fuzz:"))
            fuzz::fault("a refused script without the line prefix: " + std::string(e.what()));
        return 0;
    } catch (const std::exception& e) {
        fuzz::fault("fromText threw something else than invalid_argument: " + std::string(e.what()));
    }

    fuzz::Run run;
    run.world().moduleOrAdd<engine::InputModule>().setDriver(driver);
    engine::HeadlessDriver frames(run.world());
    const std::uint64_t last = driver->lastEventFrame();
    const std::uint64_t play = last < kMaxFrames ? last + 1 : kMaxFrames;
    frames.runFrames(play);
    if (last < kMaxFrames && !driver->finished()) fuzz::fault("events remain after the last event frame was played", &run.log());
    if (last + 1 < kMaxFrames && driver->finished()) {
        // One frame past the end: edges are gone, levels stay.
        frames.runFrames(1);
        const engine::InputFrame& frame = run.world().moduleOrAdd<engine::InputModule>().frame();
        for (int b = 0; b < engine::MOUSE_BUTTON_COUNT; ++b)
            if (frame.down[b] || frame.up[b]) fuzz::fault("a button edge on a frame with no event", &run.log());
        if (frame.keysDown.any() || frame.keysUp.any()) fuzz::fault("a key edge on a frame with no event", &run.log());
        if (frame.scrollDelta != glm::vec2(0.0f))
            fuzz::fault("scrolling on a frame with no event", &run.log());
    }
    return 0;
}
