#pragma once
// Makes the UI components known to content files by their class names (RectTransform as an object's
// "transform" type, Canvas, Image, Text, Button, ...) and lets content name fonts by path (".ttf").
// Control callbacks (onClick, onValueChanged, event-trigger entries) are wired in code, so content
// only sets the controls' settings. Calling it again does nothing new.
namespace engine {

void registerUiTypes();

}  // namespace engine
