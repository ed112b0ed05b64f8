#pragma once

#include <string>
#include <utility>
#include <vector>

// Appends a name and returns the list, so that a list is built in one
// expression: names << "road" << "tree" << "rock".
inline std::vector<std::string>& operator<<(std::vector<std::string>& list, std::string item)
{
    list.push_back(std::move(item));
    return list;
}
