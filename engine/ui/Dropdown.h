#pragma once
// A control that picks one of a list of options. value is the index of the picked option; the caption
// text (and image) show it. A click opens the list and another closes it; choosing an option from
// the open list (choose) sets the value and closes it. The drawing backend shows the open list.
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;
class Sprite;
class Text;

class Dropdown : public Selectable {
    BL_COMPONENT(Dropdown)
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        BOOST_DESCRIBE_CLASS(OptionData, (), (text, image), (), ())
    };

    const std::vector<OptionData>& options() const { return _options; }
    void setOptions(std::vector<OptionData> options);
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    int value() const { return _value; }
    // Clamped to the options; listeners hear a change.
    void setValue(int value);
    void setValueWithoutNotify(int value);
    Signal<int>& onValueChanged() { return _onValueChanged; }

    Text* captionText() const;
    void setCaptionText(Text* text);
    Image* captionImage() const;
    void setCaptionImage(Image* image);
    // Shows the current option in the caption.
    void refreshShownValue();

    bool isExpanded() const { return _expanded; }
    void show();
    void hide();
    // The player picks option `index` in the open list.
    void choose(int index);

    void awake() override;
    void onDisable() override;

protected:
    void handleClick(PointerEventData& data) override;

private:
    int clamped(int value) const;

    std::vector<OptionData> _options;
    int _value = 0;
    Ref<Text> _captionText;
    Ref<Image> _captionImage;
    Signal<int> _onValueChanged;
    bool _expanded = false;
    BOOST_DESCRIBE_CLASS(Dropdown, (Selectable), (), (), (_options, _value, _captionText, _captionImage))
};

}  // namespace engine
