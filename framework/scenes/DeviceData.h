/*
 * Holds build settings as parallel sets of fields, one set for each BuildSettingsType value,
 * together with a pipeline asset path and two components that do no work of their own. The assets
 * carry values and no logic, so choosing between the sets is left to whoever reads them. A field
 * added to either asset class has to be added to its list at the end as well.
 */
#pragma once
// Data-only device and build types: build tooling reads them, the game at run time does not.
#include "framework/persistence/BaseScriptableObject.h"

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Tovik {

struct PhoneResolution {
    PhoneResolution(std::string name, int width, int height) : name(std::move(name)), width(width), height(height) {}
    std::string name;
    int width;
    int height;
};

// The values are written out, so reordering the names does not change the number behind each one.
enum class BuildSettingsType { GLOBAL = 0, CHINA = 1 };

class BuildSettingsSO : public engine::Asset {
    BL_ASSET(BuildSettingsSO)
public:
    // Settings come in GLOBAL and CHINA pairs, and buildType says which half applies. A new
    // setting needs both halves.
    std::string APP_NAME_GLOBAL;
    std::string APP_NAME_CHINA;
    std::string BUNDLE_ID_GLOBAL;
    std::string BUNDLE_ID_CHINA;
    std::string VERSION_GLOBAL;
    std::string VERSION_CHINA;
    int BUILD_NUMBER_GLOBAL = 0;
    int BUILD_NUMBER_CHINA = 0;
    std::string DEFINE_GLOBAL;
    std::string DEFINE_CHINA;
    std::vector<std::string> IGNORE_MEDITATION_GLOBAL;
    std::vector<std::string> IGNORE_MEDITATION_CHINA;
    BuildSettingsType buildType = BuildSettingsType::GLOBAL;
};

class PipelineChangerSO : public BaseScriptableObject {
    BL_ASSET(PipelineChangerSO)
public:
    std::string pathPipelineAssets = "Assets/ResourceFolder/RenderingPipeline";
};

// Placeholders kept so that scenes naming them still load.
class GameScaleFixer : public engine::Component {
    BL_COMPONENT(GameScaleFixer)
public:
    bool wantsFrameCallbacks() const override { return false; }
};

class SSMaster : public engine::Component {
    BL_COMPONENT(SSMaster)
public:
    // With no frame work to do, the component opts out of frame callbacks.
    bool wantsFrameCallbacks() const override { return false; }
};

}  // namespace Tovik

BOOST_DESCRIBE_STRUCT(Tovik::BuildSettingsSO, (engine::Asset),
                      (APP_NAME_GLOBAL, APP_NAME_CHINA, BUNDLE_ID_GLOBAL, BUNDLE_ID_CHINA, VERSION_GLOBAL, VERSION_CHINA,
                       BUILD_NUMBER_GLOBAL, BUILD_NUMBER_CHINA, DEFINE_GLOBAL, DEFINE_CHINA, IGNORE_MEDITATION_GLOBAL,
                       IGNORE_MEDITATION_CHINA, buildType))
BOOST_DESCRIBE_STRUCT(Tovik::PipelineChangerSO, (Tovik::BaseScriptableObject), (pathPipelineAssets))
