// The plan archive: a tree of typed values, its binary file form (.kel) and its text rendering.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/currency.h"
#include "core/dates.h"
#include "core/host.h"
#include "core/version.h"
#include "core/numbers.h"

namespace kel {

// Type codes as the file stores them.
enum class ArchiveType : std::int32_t {
    Integer = 2,
    Long = 3,
    Single = 4,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
    Array = 8204,
};

// Readers and writers refuse trees nested deeper than this (the root counts as level 1).
inline constexpr int kMaxArchiveDepth = 20;

class ArchiveValue {
public:
    using Array = std::vector<ArchiveValue>;

    ArchiveValue() : value_(Integer{0}) {}

    static ArchiveValue MakeInteger(Integer v) { return ArchiveValue(Storage(std::in_place_index<0>, v)); }
    static ArchiveValue MakeLong(std::int32_t v) { return ArchiveValue(Storage(std::in_place_index<1>, v)); }
    static ArchiveValue MakeSingle(Single v) { return ArchiveValue(Storage(std::in_place_index<2>, v)); }
    static ArchiveValue MakeCurrency(Currency v) { return ArchiveValue(Storage(std::in_place_index<3>, v)); }
    static ArchiveValue MakeDate(Date v) { return ArchiveValue(Storage(std::in_place_index<4>, v)); }
    static ArchiveValue MakeString(std::string v) {
        return ArchiveValue(Storage(std::in_place_index<5>, std::move(v)));
    }
    static ArchiveValue MakeBoolean(bool v) { return ArchiveValue(Storage(std::in_place_index<6>, v)); }
    static ArchiveValue MakeArray(Array elements = {}) {
        return ArchiveValue(Storage(std::in_place_index<7>, std::move(elements)));
    }

    ArchiveType Type() const;
    bool IsArray() const { return value_.index() == 7; }

    // Typed access; the value must be of that type (std::bad_variant_access otherwise).
    Integer AsInteger() const { return std::get<0>(value_); }
    std::int32_t AsLong() const { return std::get<1>(value_); }
    Single AsSingle() const { return std::get<2>(value_); }
    Currency AsCurrency() const { return std::get<3>(value_); }
    Date AsDate() const { return std::get<4>(value_); }
    const std::string& AsString() const { return std::get<5>(value_); }
    bool AsBoolean() const { return std::get<6>(value_); }
    const Array& Elements() const { return std::get<7>(value_); }
    Array& Elements() { return std::get<7>(value_); }

    // Arrays: the highest index (-1 when empty) and appending.
    int UpperBound() const { return static_cast<int>(Elements().size()) - 1; }
    void Append(ArchiveValue v) { Elements().push_back(std::move(v)); }

    friend bool operator==(const ArchiveValue&, const ArchiveValue&) = default;

private:
    using Storage = std::variant<Integer, std::int32_t, Single, Currency, Date, std::string, bool, Array>;
    explicit ArchiveValue(Storage v) : value_(std::move(v)) {}
    Storage value_;
};

// Conversions of an element to a property's type, as a reader of older records needs them (a count
// may be an Integer or a Long; a flag may be a Boolean or a number). Numbers convert among each
// other when the value fits; a string is only a string; an array converts to nothing. A date must
// lie between the years 100 and 9999.
bool ArchiveToInteger(const ArchiveValue& v, Integer& out);
bool ArchiveToLong(const ArchiveValue& v, std::int32_t& out);
bool ArchiveToSingle(const ArchiveValue& v, Single& out);
bool ArchiveToCurrency(const ArchiveValue& v, Currency& out);
bool ArchiveToDate(const ArchiveValue& v, Date& out);
bool ArchiveToString(const ArchiveValue& v, std::string& out);
bool ArchiveToBoolean(const ArchiveValue& v, bool& out);

// Binary encoding. Encoding fails on a tree nested too deeply, on a string that Windows-1252 cannot
// store or that is longer than 65,535 bytes. Decoding reads one node from the start of `bytes` and
// ignores what follows it; it fails on anything malformed and never trusts a size or depth that
// the data states. `error` receives the reason when given.
bool EncodeArchive(const ArchiveValue& archive, std::string& bytes, std::string* error = nullptr);
bool DecodeArchive(std::string_view bytes, ArchiveValue& archive, std::string* error = nullptr);

// The plan file. Writing replaces the file only once the whole archive has been written, so a
// failed save leaves the previous file intact.
bool WriteArchiveFile(const ArchiveValue& archive, const std::filesystem::path& path,
                      std::string* error = nullptr);
bool ReadArchiveFile(ArchiveValue& archive, const std::filesystem::path& path, std::string* error = nullptr);

// Text rendering: every node as its type code and "|", then for an array its upper bound and "|"
// and the elements, for a scalar its general text form and "|". Used to compare two archives.
bool ArchiveToText(const ArchiveValue& archive, std::string& text);

// Version rules of object records.
bool ArchiveVersionIsReadable(int major, int minor, int revision);
int ArchiveFormatLevel(int major, int minor, int revision);

// What the start of an archive says about its plan: none at all (an empty archive, or one whose
// first records are not a plan's), one this program reads, or one written by a later version.
enum class ArchivePlanVersion { NoPlan, Readable, Later };
ArchivePlanVersion ClassifyArchiveVersion(const ArchiveValue& archive);

// The test made before loading a plan: false for an empty archive and for a parameters record
// written by a later version, in which case `hideWindow` runs (when given) and the message is shown.
bool CheckArchiveVersion(Host& host, const ArchiveValue& archive, const std::string& fileName,
                         const std::function<void()>& hideWindow = {});

}  // namespace kel
