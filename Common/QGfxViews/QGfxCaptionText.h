#pragma once
// The caption a button shows for a text: the text itself. Button captions
// pass through here so they can be changed in one place.
#include <string>

std::string QGfxCaptionText(const std::string& i_text);
