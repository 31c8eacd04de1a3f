#pragma once
// The `,"text":"..."` part of the popup lines of the autoplay bot and the --events report: a
// notice's message as the player reads it (JSON-escaped), so that a run's output shows what was
// said on screen. Empty for every other popup.

#include <string>

class UIPopup;

std::string PopupTextField(const UIPopup& popup);
