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
    // True when `a` sorts before `b`; a prefix sorts first.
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

    // The value of `key` in the boolean table; defaultValue when it has none.
    virtual bool GetBoolean(const std::wstring& key, bool defaultValue) const;
    // The same, or false and a logged warning when the table has none.
    virtual bool GetBoolean(const std::wstring& key) const;
    // The value of `key` in the integer table; defaultValue when it has none.
    virtual int32_t GetInteger(const std::wstring& key, int32_t defaultValue) const;
    // The same, or 0 and a logged warning when the table has none.
    virtual int32_t GetInteger(const std::wstring& key) const;
    // The value of `key` in the double table; defaultValue when it has none.
    virtual double GetDouble(const std::wstring& key, double defaultValue) const;
    // The same, or 0 and a logged warning when the table has none.
    virtual double GetDouble(const std::wstring& key) const;
    // The value of `key` in the string table; defaultValue when it has none.
    virtual std::wstring GetString(const std::wstring& key, std::wstring defaultValue) const;
    // The same, or an empty string and a logged warning when the table has none.
    virtual std::wstring GetString(const std::wstring& key) const;
    // The list under `key`, or an empty one and a logged warning.
    virtual std::vector<std::wstring> GetStringVector(const std::wstring& key) const;
    // Adds or replaces `key` in the boolean table (the other tables keep theirs).
    virtual void SetBoolean(const std::wstring& key, bool value);
    // Adds or replaces `key` in the integer table.
    virtual void SetInteger(const std::wstring& key, int32_t value);
    // An infinity or a NaN is not stored (logged; the earlier value stays).
    virtual void SetDouble(const std::wstring& key, double value);
    // Adds or replaces `key` in the string table.
    virtual void SetString(const std::wstring& key, const std::wstring& value);
    // Adds or replaces `key` in the string list table.
    virtual void SetStringVector(const std::wstring& key, const std::vector<std::wstring>& value);
    // Whether `key` is in the string table (the other tables are not looked at).
    virtual bool HasString(const std::wstring& key) const;
    // Whether `key` is in the integer table.
    virtual bool HasInteger(const std::wstring& key) const;
    // Whether `key` is in the boolean table.
    virtual bool HasBoolean(const std::wstring& key) const;
    // Whether `key` is in the double table.
    virtual bool HasDouble(const std::wstring& key) const;
    // Whether `key` is in the string list table.
    virtual bool HasStringVector(const std::wstring& key) const;
    // Empties all five tables.
    virtual void Clear();

    // The tables in key order, for the file writers; valid while this store
    // lives, and changed by the setters and Clear.
    const Table<std::vector<std::wstring>>& StringVectors() const { return stringVectors; }
    const Table<bool>& Booleans() const { return booleans; } // the boolean table, as StringVectors
    const Table<std::wstring>& Strings() const { return strings; } // the string table, as StringVectors
    const Table<int32_t>& Integers() const { return integers; } // the integer table, as StringVectors
    const Table<double>& Doubles() const { return doubles; } // the double table (finite values only), as StringVectors

private:
    Table<std::vector<std::wstring>> stringVectors;
    Table<bool> booleans;
    Table<std::wstring> strings;
    Table<int32_t> integers;
    Table<double> doubles;
};

} // namespace Vela
