/*
 * Logs a block describing the device, then compares its model and name with three lists and sets a
 * low frame rate target on a match. initialize() does both in that order and reads the lists as
 * they stand, so lists set from code have to be in place before it is called. Without a match the
 * target is left alone, and nothing here puts a former rate back.
 */
#include "framework/scenes/DeviceManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Tovik {

namespace {

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
    // so each byte is taken as unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void DeviceManager::setDeviceLists(std::vector<std::string> half, std::vector<std::string> quarter,
                                   std::vector<std::string> eighth) {
    _halfTextureQualityDeviceList = std::move(half);
    _quarterTextureQualityDeviceList = std::move(quarter);
    _eighthTextureQualityDeviceList = std::move(eighth);
}

void DeviceManager::initialize() {
    debugDeviceInfo();
    const engine::DeviceInfo& device = engine::SystemInfo::device();
    setPerformanceAdaptation(device.deviceModel, device.deviceName);
}

void DeviceManager::debugDeviceInfo() {
    const engine::DeviceInfo& d = engine::SystemInfo::device();
    // The identifier is the platform's salted hash, never the machine's own id: it is personal data.
    std::string block;
    // The line break goes before each text except the first, so the block has no trailing break
    // and can go out as a single log entry.
    auto line = [&block](const std::string& text) {
        if (!block.empty()) block += '\n';
        block += text;
    };
    line("*******************");
    line("*** Device Info ***");
    line("Device Model: " + d.deviceModel);
    line("Device Name: " + d.deviceName);
    line("Device Unique Identifier: " + d.deviceUniqueIdentifier);
    line("*** Graphics Info ***");
    line("Graphics Device Name: " + d.graphics.deviceName);
    line("Graphics Device Type: " + d.graphics.deviceType);
    line("Graphics Memory Size: " + std::to_string(d.graphics.memorySize));
    line("Graphics Shader Level: " + std::to_string(d.graphics.shaderLevel));
    line("Max Texture Size Model: " + std::to_string(d.graphics.maxTextureSize));
    line("*** Processor Info ***");
    line("Processor Frequency: " + std::to_string(d.processorFrequency));
    line("Processor Count: " + std::to_string(d.processorCount));
    line("Processor Type: " + d.processorType);
    line("System Memory Size Model: " + std::to_string(d.systemMemorySize));
    line("*******************");
    engine::Log::info(block);
}

void DeviceManager::setPerformanceAdaptation(const std::string& deviceModel, const std::string& deviceName) {
    const std::string model = lowerCase(deviceModel);
    const std::string name = lowerCase(deviceName);
    auto listed = [&](const std::vector<std::string>& list) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
            // A substring is enough: the entry "AB-10" matches the model "ab-105x". An empty entry
            // matches every device, because an empty string is found in any text.
            const std::string e = lowerCase(entry);
            return model.find(e) != std::string::npos || name.find(e) != std::string::npos;
        });
    };
    if (!listed(_halfTextureQualityDeviceList) && !listed(_quarterTextureQualityDeviceList) &&
        !listed(_eighthTextureQualityDeviceList))
        return;
    engine::Time::setTargetFrameRate(LOW_END_FRAME_RATE);
    engine::Log::info("[DeviceManager::setPerformanceAdaptation] 30 FPS Set. Device Model: " + model);
}

}  // namespace Tovik
