#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vela {

// Orders wide strings as their UTF-16 forms compare unit by unit (a character
// above U+FFFF sorts as its high surrogate, before U+E000..U+FFFF), the order
// in which the property files list their entries.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// The framework's typed key-value store: five independent tables (a key may
// be in several at once). Not locked: one thread at a time.
class VelaProperties {
public:
    template <typename T>
    using Table = std::map<std::wstring, T, Utf16Less>;

    VelaProperties() = default;
    virtual ~VelaProperties();

    virtual bool GetBoolean(const std::wstring& key, bool defaultValue) const;
    virtual bool GetBoolean(const std::wstring& key) const;
    virtual int32_t GetInteger(const std::wstring& key, int32_t defaultValue) const;
    virtual int32_t GetInteger(const std::wstring& key) const;
    virtual double GetDouble(const std::wstring& key, double defaultValue) const;
    virtual double GetDouble(const std::wstring& key) const;
    virtual std::wstring GetString(const std::wstring& key, std::wstring defaultValue) const;
    virtual std::wstring GetString(const std::wstring& key) const;
    virtual std::vector<std::wstring> GetStringVector(const std::wstring& key) const;
    virtual void SetBoolean(const std::wstring& key, bool value);
    virtual void SetInteger(const std::wstring& key, int32_t value);
    // An infinity or a NaN is not stored (logged; the earlier value stays).
    virtual void SetDouble(const std::wstring& key, double value);
    virtual void SetString(const std::wstring& key, const std::wstring& value);
    virtual void SetStringVector(const std::wstring& key, const std::vector<std::wstring>& value);
    virtual bool HasString(const std::wstring& key) const;
    virtual bool HasInteger(const std::wstring& key) const;
    virtual bool HasBoolean(const std::wstring& key) const;
    virtual bool HasDouble(const std::wstring& key) const;
    virtual bool HasStringVector(const std::wstring& key) const;
    virtual void Clear();

    // The tables in key order, for the file writers.
    const Table<std::vector<std::wstring>>& StringVectors() const { return stringVectors; }
    const Table<bool>& Booleans() const { return booleans; }
    const Table<std::wstring>& Strings() const { return strings; }
    const Table<int32_t>& Integers() const { return integers; }
    const Table<double>& Doubles() const { return doubles; }

private:
    Table<std::vector<std::wstring>> stringVectors;
    Table<bool> booleans;
    Table<std::wstring> strings;
    Table<int32_t> integers;
    Table<double> doubles;
};

} // namespace Vela
