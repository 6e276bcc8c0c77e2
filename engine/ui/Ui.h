#pragma once
// The UI module: data that a canvas shows over the 3D view and that the pointer operates. Headless,
// tests read it; in the window the drawing backend draws every root canvas back to front.
//
//   RectTransform     a rectangle laid out in its parent's rectangle (anchors, pivot, offsets)
//   Canvas            the root of a UI tree, covering the screen, ordered by sortingOrder
//   CanvasScaler      canvas units to pixels: constant, or following a reference resolution
//   CanvasGroup       opacity, interaction and raycast blocking for a subtree
//   Image, Text       what is drawn (Graphic is their base); Font measures text with stb_truetype
//   Button, Toggle, Dropdown   controls (Selectable is their base)
//   EventTrigger      pointer events bound to callbacks
//   EventSystem       sends the pointers to the topmost raycast target
//   LayoutRebuilder   layout now rather than next frame; Horizontal/VerticalLayoutGroup line children up
//   (engine/types/RegisterUiTypes.h names the UI components and fonts for content files)
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
