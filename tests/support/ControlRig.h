/*
 * Lets a test work controls as a user would and then check what they reported. ControlRig puts a
 * MemoryClipboard into the application before anything starts, Start brings the input up and
 * fetches a font, and the helpers queue SDL events and flush them. A ControlLog handed to controls
 * as their listener turns their callbacks into strings and values the test can compare. The
 * clipboard text is shared between the rig and the services, so a test can read or set it
 * directly.
 */
#pragma once

// The widgets' input rig (real SDL events through the application into the
// widget manager) with a clipboard kept in memory, a listener that logs
// what every stock control reports, and helpers to drive the manager's
// update steps.

#include "framework/app/AppServices.h"
#include "framework/media/VelaImage.h"
#include "tests/support/InputRig.h"
#include "ui/controls/ButtonListener.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/controls/Checkbox.h"
#include "ui/controls/CheckboxListener.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/DialogListener.h"
#include "ui/controls/EditListener.h"
#include "ui/controls/ListListener.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderListener.h"

#include <memory>
#include <string>
#include <vector>

namespace k3test {

// Application services with the clipboard replaced by a string. The base class still does the
// waiting, so a recorded pause costs its real time.
class MemoryClipboard : public Vela::AppServices {
public:
    bool setClipboardText(const std::string& text) override
    {
        *stored = text;
        return true;
    }
    bool getClipboardText(std::string& text) override
    {
        text = *stored;
        return true;
    }
    // The pauses asked for, in order; they are still taken.
    void waitMilliseconds(uint32_t milliseconds) override
    {
        waits.push_back(milliseconds);
        AppServices::waitMilliseconds(milliseconds);
    }
    // Outlives the services, which the application owns.
    std::shared_ptr<std::string> stored = std::make_shared<std::string>();
    // Lives in the services object itself, unlike the clipboard text, so it is reached through the
    // application once the rig has handed the services over.
    std::vector<uint32_t> waits;
};

// One listener for every control kind; each call becomes a log line.
class ControlLog : public Vela::ButtonListener,
                   public Vela::CheckboxListener,
                   public Vela::SliderListener,
                   public Vela::ListListener,
                   public Vela::EditListener,
                   public Vela::DialogListener {
public:
    void ButtonPressed(Vela::ButtonWidget* button, int clicks) override
    {
        calls.push_back("pressed " + button->name + " " + std::to_string(clicks));
    }
    void ButtonReleased(Vela::ButtonWidget* button) override { calls.push_back("released " + button->name); }
    void ButtonHeld(Vela::ButtonWidget* button) override { calls.push_back("held " + button->name); }
    void ButtonMouseEnter(Vela::ButtonWidget* button) override { calls.push_back("enter " + button->name); }
    void ButtonMouseLeave(Vela::ButtonWidget* button) override { calls.push_back("leave " + button->name); }
    void CheckboxChecked(Vela::Checkbox* box, bool on) override
    {
        calls.push_back("checked " + box->name + " " + (on ? "1" : "0"));
    }
    // Values go to a list of their own, so their order relative to the lines in calls is not kept.
    void SliderValueChanged(Vela::Slider*, double value) override { values.push_back(value); }
    void ListClicked(std::string list, int line, int clicks) override
    {
        calls.push_back("clicked " + list + " " + std::to_string(line) + " " + std::to_string(clicks));
    }
    void ListClosed(std::string list) override { calls.push_back("closed " + list); }
    void ListHiliteChanged(std::string list, int from, int to) override
    {
        calls.push_back("hilite " + list + " " + std::to_string(from) + " " + std::to_string(to));
    }
    void TextEntered(std::string field, std::wstring text) override
    {
        // Narrows one wide character at a time, so plain ASCII comes through unchanged but other
        // text does not.
        calls.push_back("entered " + field + " " + std::string(text.begin(), text.end()));
    }
    bool AllowKey(std::string, int key) override
    {
        // Notes which keys a field asks about and lets them all through; refusals are tried with
        // characters and whole texts instead.
        keysAsked.push_back(key);
        return true;
    }
    bool AllowChar(std::string, wchar_t character) override { return character != refusedChar; }
    bool AllowText(std::string, std::wstring text) override { return text != refusedText; }
    void DialogButtonPressed(const std::string& dialog, Vela::ButtonWidget* button) override
    {
        calls.push_back("dialog pressed " + dialog + " " + button->name);
    }
    void DialogButtonReleased(const std::string& dialog, Vela::ButtonWidget* button) override
    {
        calls.push_back("dialog released " + dialog + " " + button->name);
    }

    using Vela::ButtonListener::ButtonPressed;

    std::vector<std::string> calls;
    std::vector<double> values;
    std::vector<int> keysAsked;
    // AllowChar turns down exactly this character. While it is 0, ordinary typing passes.
    wchar_t refusedChar = 0;
    // AllowText turns down a text equal to this, not one that merely contains it. The start value
    // is a lone control character, so ordinary text passes until a test sets another.
    std::wstring refusedText = L"\x1";
};

class ControlRig {
public:
    ControlRig()
    {
        auto services = std::make_unique<MemoryClipboard>();
        // The shared string has to be copied out before the move below, which leaves the local
        // services pointer null.
        clipboard = services->stored;
        input.rig.app.services = std::move(services);
    }

    bool Start()
    {
        if (!input.Start())
            return false;
        font = Vela::ControlServices::SystemFont(12);
        // A font that loads but measures no width counts as a failed start, since text geometry
        // could not be tested with it.
        return font && font->StringWidth(L"abc") > 0;
    }
    Vela::WidgetManager& Manager() { return *input.manager; }
    void Steps(int count)
    {
        for (int i = 0; i < count; i++)
            input.manager->UpdateFrame();
    }
    // Pushes the widget's key press (down and up) through SDL.
    void Press(SDL_Scancode code)
    {
        // Both halves are queued before the single flush, so the press and its release go through
        // together.
        input.Key(code, true);
        input.Key(code, false);
        input.Flush();
    }
    void Chord(SDL_Scancode held, SDL_Scancode code)
    {
        input.Key(held, true);
        // Press flushes while the held key is still down. The held key's release is queued after
        // that and needs a flush of its own.
        Press(code);
        input.Key(held, false);
        input.Flush();
    }
    void Type(const char* utf8)
    {
        input.Text(utf8);
        input.Flush();
    }
    void ClickAt(int mx, int my, Uint8 clicks = 1)
    {
        // The pointer moves first, so the control under it can take the hover before the button
        // goes down. One call sends one down and up pair whatever clicks says: a double click's
        // second press is a call with clicks at 2.
        input.Motion(mx, my);
        input.Button(SDL_BUTTON_LEFT, true, mx, my, clicks);
        input.Button(SDL_BUTTON_LEFT, false, mx, my, clicks);
        input.Flush();
    }
    int Cursor() { return input.rig.app.GetCursor(); }

    InputRig input;
    std::shared_ptr<std::string> clipboard;
    // Members are destroyed in reverse order, so this reference is let go before the application
    // inside input.
    Vela::SharedItemRef<Vela::VelaFont> font;
    ControlLog log;
};

// An image with a size and a cel grid but no pixels, for geometry.
inline std::unique_ptr<Vela::VelaImage> SizedImage(int width, int height, int cols = 1)
{
    auto image = std::make_unique<Vela::VelaImage>(false, true);
    image->SetRect(true, Vela::VelaRect { 0, 0, width, height });
    image->SetCols(cols);
    return image;
}

} // namespace k3test
