#pragma once

#include <string>

// The menus' pictures under root/images: the main menu's sky, figures and
// foreground, and the popups' panel, buttons, check box, slider, name field
// and list.
bool writeMenuContent(const std::string& root);
