#pragma once
// What the game may know about the device it runs on, read from this machine: model, name, a hashed
// unique identifier (never the raw machine id), operating system, graphics, processor and memory.
// The graphics entries are stand-ins until the window's GL backend reports its device.
//
//   const engine::DeviceInfo& d = engine::SystemInfo::device();
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct GraphicsInfo {
    std::string deviceName = "Headless (no graphics context)";
    std::string deviceType = "Null";  // the kind of graphics interface: "Null" headless, "OpenGLCore" in the window
    int memorySize = 0;               // MB
    int shaderLevel = 0;              // 33 for OpenGL 3.3
    int maxTextureSize = 0;           // pixels
};

struct DeviceInfo {
    std::string deviceModel;             // DMI product name, else "Linux PC"
    std::string deviceName;              // host name
    std::string deviceUniqueIdentifier;  // SHA-1 hex of the salted machine id
    std::string operatingSystem;         // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64"
    GraphicsInfo graphics;
    std::string processorType;           // the CPU's model name
    int processorCount = 0;              // logical processors
    int processorFrequency = 0;          // MHz, 0 when unknown
    int systemMemorySize = 0;            // MB
};

// Where the facts come from: this machine by default, a fake one in tests.
class SystemProbe {
public:
    struct Kernel {
        std::string name, release, machine;  // uname: "Linux", "6.1.0-18-amd64", "x86_64"
    };
    virtual ~SystemProbe() = default;
    virtual std::optional<std::string> readFile(const std::string& path) const = 0;
    virtual std::string hostName() const = 0;
    virtual Kernel kernel() const = 0;
    virtual int hardwareThreads() const = 0;
};

class MachineProbe final : public SystemProbe {
public:
    std::optional<std::string> readFile(const std::string& path) const override;
    std::string hostName() const override;
    Kernel kernel() const override;
    int hardwareThreads() const override;
};

class SystemInfo {
public:
    // Salt mixed into the machine id, so the device id is ours alone and cannot be traced back to it.
    static constexpr std::string_view IDENTIFIER_SALT = "borderline.deviceUniqueIdentifier.v1";

    // This machine, read once per process; graphics as last reported in this run.
    static const DeviceInfo& device();
    // Called by the GL backend once it has a context; each run starts with the headless stand-in.
    static void setGraphics(const GraphicsInfo& graphics);

    static DeviceInfo read(const SystemProbe& probe);
    static std::string hashIdentifier(std::string_view rawId);
};

}  // namespace engine
