/*
 * Shows in which order a widget manager calls its widgets. Widgets sharing one CallLog append to
 * it in turn, so the order across widgets can be checked as well as within one, and callsOf picks
 * out a single widget's part. Updates and draws are only counted, which keeps frames from flooding
 * the log.
 */
#pragma once

// A widget that writes every call the manager makes on it into a shared
// log, as "<name> <call> <arguments>".

#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace k3test {

using CallLog = std::vector<std::string>;

class LoggingWidget : public Vela::Widget {
public:
    LoggingWidget(CallLog& log, const std::string& widgetName, int left, int top, int w, int h) : log(log)
    {
        name = widgetName;
        x = left;
        y = top;
        width = w;
        height = h;
    }

    void MouseEnter() override { note("enter"); }
    void MouseLeave() override { note("leave"); }
    void MouseMove(int mx, int my) override { note("move " + at(mx, my)); }
    void MouseDown(int mx, int my, int button, int clicks) override
    {
        note("down " + at(mx, my) + " " + std::to_string(button) + " " + std::to_string(clicks));
    }
    void MouseUp(int mx, int my, int button, int clicks) override
    {
        note("up " + at(mx, my) + " " + std::to_string(button) + " " + std::to_string(clicks));
    }
    void MouseDrag(int mx, int my) override { note("drag " + at(mx, my)); }
    void MouseWheel(int notches) override { note("wheel " + std::to_string(notches)); }
    // Logged before the base class runs, so whatever the base handling sets off appears after this
    // entry.
    void KeyDown(int key) override
    {
        note("key " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { note("keyup " + std::to_string(key)); }
    void KeyChar(int character) override { note("char " + std::to_string(character)); }
    // The base class goes first here and in LostFocus, so its focus handling is finished when the
    // entry is written.
    void GotFocus() override
    {
        Widget::GotFocus();
        note("focus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        note("blur");
    }
    void Update() override
    {
        Widget::Update();
        updates++;
        if (onUpdate)
            onUpdate();
    }
    void Draw(Vela::Graphics*) override { draws++; }
    bool IsModal() override { return modal; }
    // Integer division: a width of 103 gives 25, the same as 100.
    int GetPreferredHeight(int forWidth) override { return forWidth / 4; }

    // Held by reference, so the log must outlive the widget.
    CallLog& log;
    int updates = 0;
    int draws = 0;
    bool modal = false;
    std::function<void()> onUpdate;

private:
    void note(const std::string& call) { log.push_back(name + " " + call); }
    static std::string at(int mx, int my) { return std::to_string(mx) + "," + std::to_string(my); }
};

// Log entries that start with the prefix (one widget's calls).
inline CallLog callsOf(const CallLog& log, const std::string& prefix)
{
    CallLog kept;
    for (const std::string& entry : log)
        if (entry.rfind(prefix, 0) == 0)
            kept.push_back(entry);
    return kept;
}

} // namespace k3test
