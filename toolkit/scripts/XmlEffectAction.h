#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

// One action of an effect script: what it animates, from which values to
// which, how long and with which easing. Owners may change its values from
// code through GetAction.
class XmlEffectAction {
public:
    enum Type : int32_t { kMove = 0, kCycle = 1, kPingPong = 2, kWait = 3, kSet = 4, kSetImage = 5, kSpline = 6 };

    virtual ~XmlEffectAction() = default;

    // Reads one action element; unknown words take the first entry of their
    // table, absent lists stay empty.
    void Load(const pugi::xml_node& element);

    // Sets the value at the first position of the parameter name, when the
    // list has one there; an unlisted name changes nothing.
    void SetFromValue(const std::string& parameterName, float value);
    void SetToValue(const std::string& parameterName, float value);

    static int32_t ParseType(const std::string& word);
    static int16_t ParseEasing(const std::string& word);
    static int16_t ParseSubtype(const std::string& word);

    std::string id;
    int32_t type = kMove;
    int16_t easing = 0;
    int16_t equation = 0;
    // Milliseconds.
    float time = 0;
    std::string imageId;
    std::vector<float> fromValues;
    std::vector<float> toValues;
    std::vector<std::string> paramNames;

private:
    static void SetAt(const std::vector<std::string>& names, std::vector<float>& values, const std::string& name,
                      float value);
};
