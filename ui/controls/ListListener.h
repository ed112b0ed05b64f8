#pragma once

#include <string>

namespace Vela {

// What a list reports; each call carries the list's widget name.
class ListListener {
public:
    virtual ~ListListener() = default;

    // A press on the hilited line.
    virtual void ListClicked(std::string, int, int) {}
    // The list left the widget manager.
    virtual void ListClosed(std::string) {}
    // Indices are -1 for no line.
    virtual void ListHiliteChanged(std::string, int, int) {}
};

} // namespace Vela
