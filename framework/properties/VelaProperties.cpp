/*
 * Stores values in a separate table for each type, so one key can hold a boolean and a string at
 * once. A getter given a default returns it silently when the key is missing; one without a
 * default logs a warning and returns an empty value. Setters replace what the key held before.
 * Utf16Less orders strings by their UTF-16 units, even where wchar_t holds whole characters.
 */
#include "framework/properties/VelaProperties.h"

#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vela {

namespace {

// The UTF-16 unit a character starts with.
uint32_t firstUnit(wchar_t c)
{
    uint32_t value = static_cast<uint32_t>(c);
    // For U+1F600 the offset is 0xF600, whose top bits are 0x3D, giving the high surrogate 0xD83D.
    return value >= 0x10000 ? 0xD800 + ((value - 0x10000) >> 10) : value;
}

template <typename T>
T valueOr(const VelaProperties::Table<T>& table, const std::wstring& key, T defaultValue)
{
    auto it = table.find(key);
    return it == table.end() ? defaultValue : it->second;
}

// The value, or an empty one and a warning naming the key.
template <typename T>
T valueOrWarn(const VelaProperties::Table<T>& table, const std::wstring& key, const char* getter,
              const char* missing)
{
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    logMessage("Vela::VelaProperties::%s :Warning: %s %s", getter, ConvertToString(key).c_str(), missing);
    // This is false, zero, an empty string or an empty vector. A caller cannot tell it from a
    // stored value of the same kind, so the Has methods are the way to ask whether a key exists.
    return T{};
}

} // namespace

// The first differing character decides. Equal strings give false both ways round, as an ordered
// container requires of its comparison.
bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        if (a[i] == b[i])
            continue;
        uint32_t ua = firstUnit(a[i]);
        uint32_t ub = firstUnit(b[i]);
        // This is where the order departs from code points: U+1F600 starts with 0xD83D and so
        // sorts before U+FFFD, although its code point is larger.
        if (ua != ub)
            return ua < ub;
        // Same high surrogate: both are above U+FFFF, or one is a lone
        // surrogate, which is the shorter sequence.
        return static_cast<uint32_t>(a[i]) < static_cast<uint32_t>(b[i]);
    }
    // One string is a prefix of the other here, so the shorter sorts first: "ab" comes before
    // "abc".
    return a.size() < b.size();
}

VelaProperties::~VelaProperties()
{
    Clear();
}

bool VelaProperties::GetBoolean(const std::wstring& key, bool defaultValue) const
{
    return valueOr(booleans, key, defaultValue);
}

bool VelaProperties::GetBoolean(const std::wstring& key) const
{
    return valueOrWarn(booleans, key, "GetBoolean", "Boolean Variable not found. {Default = false;}");
}

int32_t VelaProperties::GetInteger(const std::wstring& key, int32_t defaultValue) const
{
    return valueOr(integers, key, defaultValue);
}

int32_t VelaProperties::GetInteger(const std::wstring& key) const
{
    return valueOrWarn(integers, key, "GetInteger", "Integer Variable not found. {Default = 0;}");
}

double VelaProperties::GetDouble(const std::wstring& key, double defaultValue) const
{
    return valueOr(doubles, key, defaultValue);
}

double VelaProperties::GetDouble(const std::wstring& key) const
{
    return valueOrWarn(doubles, key, "GetDouble", "Double Variable not found. {Default = 0.0;}");
}

std::wstring VelaProperties::GetString(const std::wstring& key, std::wstring defaultValue) const
{
    // The default arrives by value and is moved on, which spares a copy of the text.
    return valueOr(strings, key, std::move(defaultValue));
}

std::wstring VelaProperties::GetString(const std::wstring& key) const
{
    return valueOrWarn(strings, key, "GetString", "String Variable not found. {Default = ;}");
}

std::vector<std::wstring> VelaProperties::GetStringVector(const std::wstring& key) const
{
    return valueOrWarn(stringVectors, key, "GetStringVector", "String Vector not found. Default = {}");
}

// Indexing adds the key when it is new and overwrites it otherwise; an entry of the same name in
// another table stays.
void VelaProperties::SetBoolean(const std::wstring& key, bool value) { booleans[key] = value; }
void VelaProperties::SetInteger(const std::wstring& key, int32_t value) { integers[key] = value; }
void VelaProperties::SetDouble(const std::wstring& key, double value)
{
    // Neither file format can carry an infinity or a NaN back in, and one in
    // the XML file would stop its reader: such a value is never stored.
    if (!std::isfinite(value)) {
        // The key keeps its earlier value, if it had one, and the caller learns of the refusal
        // only through the log.
        logMessage("Vela::VelaProperties::SetDouble :Warning: non-finite value for \"%s\" ignored.",
                   ConvertToString(key).c_str());
        return;
    }
    doubles[key] = value;
}
void VelaProperties::SetString(const std::wstring& key, const std::wstring& value) { strings[key] = value; }

void VelaProperties::SetStringVector(const std::wstring& key, const std::vector<std::wstring>& value)
{
    stringVectors[key] = value;
}

// Looks at one type only: a key set through SetInteger alone is not found here.
bool VelaProperties::HasString(const std::wstring& key) const { return strings.count(key) != 0; }
bool VelaProperties::HasInteger(const std::wstring& key) const { return integers.count(key) != 0; }
bool VelaProperties::HasBoolean(const std::wstring& key) const { return booleans.count(key) != 0; }
bool VelaProperties::HasDouble(const std::wstring& key) const { return doubles.count(key) != 0; }
bool VelaProperties::HasStringVector(const std::wstring& key) const { return stringVectors.count(key) != 0; }

void VelaProperties::Clear()
{
    stringVectors.clear();
    booleans.clear();
    strings.clear();
    integers.clear();
    doubles.clear();
}

} // namespace Vela
