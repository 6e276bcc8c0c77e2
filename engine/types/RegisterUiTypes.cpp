/*
 * Fills the content registry with the UI components and ties the ".ttf" extension to a small
 * loader that passes the file's path on to Font::load and ignores the content path.
 */
#include "engine/types/RegisterUiTypes.h"

#include "engine/content/Register.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// The list is written out by hand, so a new UI component that content should name needs its own
// line here. The header of each type is included above because the templates are instantiated with
// the full class.
void registerUiTypes() {
    using content::registerComponent;
    registerComponent<RectTransform>();
    registerComponent<Canvas>();
    registerComponent<CanvasScaler>();
    registerComponent<CanvasGroup>();
    registerComponent<Image>();
    registerComponent<Text>();
    registerComponent<Button>();
    registerComponent<Toggle>();
    registerComponent<Dropdown>();
    registerComponent<EventTrigger>();
    registerComponent<EventSystem>();
    registerComponent<HorizontalLayoutGroup>();
    registerComponent<VerticalLayoutGroup>();
    // A font file is its own asset; the loader names it after the file, as Font::load does.
    content::TypeRegistry::instance().addFileLoader(
        ".ttf", [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Asset> { return Font::load(file.string()); });
}

}  // namespace engine
