// Cut and paste between two edit fields through the system clipboard of a
// real X server: keys travel the real event path, the text leaves through
// the application's clipboard services and comes back, Unicode intact.

#include "tests/support/XvfbDisplay.h"
#include "tests/support/InputRig.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

TEST(ClipboardXvfb, CopiedSelectionPastesIntoAnotherField)
{
    K3_USE_XVFB_DISPLAY(display);

    k3test::InputRig input;
    ASSERT_TRUE(input.Start());
    auto font = Vela::ControlServices::SystemFont(12);
    ASSERT_TRUE(font);
    Vela::EditWidget from("From", nullptr);
    Vela::EditWidget to("To", nullptr);
    for (Vela::EditWidget* edit : { &from, &to }) {
        edit->SetFont(font.Get());
        input.manager->AddWidget(edit);
    }
    from.Resize(10, 10, 200, 24);
    to.Resize(10, 50, 200, 24);

    input.manager->SetFocus(&from);
    from.SetText(L"Gr\u00fc\u00dfe \u00e0 tous", true);
    auto chord = [&](SDL_Scancode code) {
        input.Key(SDL_SCANCODE_LCTRL, true);
        input.Key(code, true);
        input.Key(code, false);
        input.Key(SDL_SCANCODE_LCTRL, false);
        input.Flush();
    };
    chord(SDL_SCANCODE_C);
    char* onClipboard = SDL_GetClipboardText();
    ASSERT_NE(onClipboard, nullptr);
    EXPECT_STREQ(onClipboard, "Gr\xC3\xBC\xC3\x9F" "e \xC3\xA0 tous");
    SDL_free(onClipboard);

    input.manager->SetFocus(&to);
    chord(SDL_SCANCODE_V);
    EXPECT_EQ(to.text, from.text);
}

} // namespace
