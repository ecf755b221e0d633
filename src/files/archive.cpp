/*
 * Converts plan-file values between their typed form in memory and a little-endian binary
 * encoding, and renders them as text. An ArchiveValue holds one of eight kinds, which is either a
 * scalar or an array of further values. The ArchiveTo functions read a scalar as a wanted type,
 * rounding it or refusing it where it cannot fit. WriteArchiveValue and the Decoder walk the same
 * tree recursively under the same depth limit, and whole files are read or written through
 * file_io. The version functions read a plan's version from its parameters record, decide whether
 * this program can read it, and map versions to numbered format levels.
 */
#include "files/archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/version.h"
#include "files/codepage.h"
#include "files/file_io.h"

namespace kel {

ArchiveType ArchiveValue::Type() const {
    // Indexed by the variant's alternative index, so this order must stay the order of the
    // alternatives in value_.
    static constexpr ArchiveType kTypes[] = {ArchiveType::Integer,  ArchiveType::Long, ArchiveType::Single,
                                             ArchiveType::Currency, ArchiveType::Date, ArchiveType::String,
                                             ArchiveType::Boolean,  ArchiveType::Array};
    return kTypes[value_.index()];
}

// ---- Conversions -------------------------------------------------------------------------------

namespace {

// Dates the plan file can hold: 1 January 100 to 31 December 9999.
constexpr double kFirstDateSerial = -657434.0;
constexpr double kLastDateSerial = 2958465.0;

// The last day is accepted through its whole length, up to but not including the next serial; NaN
// and infinities are refused.
bool IsStorableDate(double serial) {
    return std::isfinite(serial) && serial >= kFirstDateSerial && serial < kLastDateSerial + 1.0;
}

// The value of a numeric scalar as a double; false for strings, dates and arrays.
bool NumericValue(const ArchiveValue& v, double& out) {
    switch (v.Type()) {
        case ArchiveType::Integer:
            out = v.AsInteger();
            return true;
        case ArchiveType::Long:
            out = v.AsLong();
            return true;
        case ArchiveType::Single:
            out = v.AsSingle();
            return true;
        case ArchiveType::Currency:
            out = v.AsCurrency().ToDouble();
            return true;
        case ArchiveType::Boolean:
            // True counts as -1 and false as 0, as the stored Boolean does.
            out = v.AsBoolean() ? -1.0 : 0.0;
            return true;
        default:
            return false;
    }
}

template <typename T>
bool RoundedInRange(const ArchiveValue& v, T& out) {
    double d = 0;
    if (!NumericValue(v, d)) return false;
    // The value is rounded half to even before the range check: 2.5 becomes 2 and 3.5 becomes 4,
    // and 32767.6 rounds to 32768, which is refused for a target whose largest value is 32767.
    d = RoundHalfEven(d);
    if (!std::isfinite(d) || d < std::numeric_limits<T>::min() || d > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(d);
    return true;
}

}  // namespace

bool ArchiveToInteger(const ArchiveValue& v, Integer& out) {
    // A value already of the wanted type is taken as it is. Others go through rounding and the
    // range check, and strings, dates and arrays are refused.
    if (v.Type() == ArchiveType::Integer) {
        out = v.AsInteger();
        return true;
    }
    return RoundedInRange(v, out);
}

bool ArchiveToLong(const ArchiveValue& v, std::int32_t& out) {
    if (v.Type() == ArchiveType::Long) {
        out = v.AsLong();
        return true;
    }
    return RoundedInRange(v, out);
}

bool ArchiveToSingle(const ArchiveValue& v, Single& out) {
    if (v.Type() == ArchiveType::Single) {
        out = v.AsSingle();
        return true;
    }
    double d = 0;
    if (!NumericValue(v, d)) return false;
    // Every numeric kind converts, with only the precision a float keeps.
    out = static_cast<Single>(d);
    return true;
}

bool ArchiveToCurrency(const ArchiveValue& v, Currency& out) {
    switch (v.Type()) {
        case ArchiveType::Currency:
            out = v.AsCurrency();
            return true;
        case ArchiveType::Integer:
            out = Currency::FromWhole(v.AsInteger());
            return true;
        case ArchiveType::Long:
            out = Currency::FromWhole(v.AsLong());
            return true;
        case ArchiveType::Boolean:
            out = Currency::FromWhole(v.AsBoolean() ? -1 : 0);
            return true;
        case ArchiveType::Single:
            // Integers and booleans convert exactly. A float goes through TryFromDouble, which may
            // refuse it, and strings and dates never become currency.
            return Currency::TryFromDouble(v.AsSingle(), out);
        default:
            return false;
    }
}

bool ArchiveToDate(const ArchiveValue& v, Date& out) {
    // Only a Date converts, and only within the storable range; no number is read as a date.
    if (v.Type() != ArchiveType::Date || !IsStorableDate(v.AsDate().Serial())) return false;
    out = v.AsDate();
    return true;
}

bool ArchiveToString(const ArchiveValue& v, std::string& out) {
    switch (v.Type()) {
        case ArchiveType::String:
            out = v.AsString();
            return true;
        case ArchiveType::Integer:
            out = IntegerToText(v.AsInteger());
            return true;
        case ArchiveType::Long:
            out = IntegerToText(v.AsLong());
            return true;
        case ArchiveType::Single:
            out = SingleToText(v.AsSingle());
            return true;
        case ArchiveType::Currency:
            out = CurrencyToText(v.AsCurrency());
            return true;
        case ArchiveType::Boolean:
            out = BooleanToText(v.AsBoolean());
            return true;
        // Dates and arrays have no text form here.
        default:
            return false;
    }
}

bool ArchiveToBoolean(const ArchiveValue& v, bool& out) {
    if (v.Type() == ArchiveType::Boolean) {
        out = v.AsBoolean();
        return true;
    }
    double d = 0;
    if (!NumericValue(v, d)) return false;
    // Any nonzero number, including 0.5 or a currency of -1, is true.
    out = d != 0.0;
    return true;
}

// ---- Binary encoding ---------------------------------------------------------------------------

namespace {

// Little-endian with the low byte first, so -2 is written as FE FF.
void PutI16(std::string& b, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    b += static_cast<char>(u & 0xFF);
    b += static_cast<char>(u >> 8);
}

void PutI32(std::string& b, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutU64(std::string& b, std::uint64_t u) {
    for (int i = 0; i < 8; ++i) b += static_cast<char>((u >> (8 * i)) & 0xFF);
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Each node starts with a 4-byte type code. An array follows it with a 4-byte upper bound and its
// elements in order, while a scalar repeats the code in 2 bytes before its payload. depth is 1 at
// the root.
bool WriteArchiveValue(const ArchiveValue& v, std::string& b, int depth, std::string* error) {
    if (depth > kMaxArchiveDepth) {
        return Fail(error,
                    "The plan is nested more than " + std::to_string(kMaxArchiveDepth) + " levels deep.");
    }
    const auto code = static_cast<std::int32_t>(v.Type());
    PutI32(b, code);
    if (v.IsArray()) {
        // The decoder reads bound + 1 elements back, so the bound must agree with the number of
        // elements written.
        PutI32(b, v.UpperBound());
        for (const ArchiveValue& e : v.Elements()) {
            if (!WriteArchiveValue(e, b, depth + 1, error)) return false;
        }
        return true;
    }
    // The repeated code lets the decoder notice when it has fallen out of step with the data.
    PutI16(b, static_cast<std::int16_t>(code));
    switch (v.Type()) {
        case ArchiveType::Integer:
            PutI16(b, v.AsInteger());
            break;
        case ArchiveType::Long:
            PutI32(b, v.AsLong());
            break;
        case ArchiveType::Single: {
            std::uint32_t u = 0;
            const float f = v.AsSingle();
            // Floats and dates are stored as their IEEE bit patterns, and memcpy copies those bits
            // without breaking the strict aliasing rule.
            std::memcpy(&u, &f, 4);
            PutI32(b, static_cast<std::int32_t>(u));
            break;
        }
        case ArchiveType::Currency:
            PutU64(b, static_cast<std::uint64_t>(v.AsCurrency().Raw()));
            break;
        case ArchiveType::Date: {
            std::uint64_t u = 0;
            const double d = v.AsDate().Serial();
            std::memcpy(&u, &d, 8);
            PutU64(b, u);
            break;
        }
        case ArchiveType::Boolean:
            // True is stored as -1 and false as 0.
            PutI16(b, v.AsBoolean() ? -1 : 0);
            break;
        case ArchiveType::String: {
            std::string single;
            // Stored in Windows-1252, one byte per character; a text that cannot be converted
            // fails the whole encoding.
            if (!Utf8ToWindows1252(v.AsString(), single, error)) return false;
            if (single.size() > 0xFFFF) {
                return Fail(error, "A text of " + std::to_string(single.size()) +
                                       " characters is longer than a plan file can hold (65,535).");
            }
            // The length goes through uint16 so that sizes from 32768 to 65535 keep their bit
            // pattern, and the decoder reads it back as unsigned.
            PutI16(b, static_cast<std::int16_t>(static_cast<std::uint16_t>(single.size())));
            b += single;
            break;
        }
        case ArchiveType::Array:
            break;  // handled above
    }
    return true;
}

// Smallest encoded node: a type code and a 2-byte scalar, or a type code and an upper bound.
constexpr std::size_t kMinNodeBytes = 8;

// Reads one node at a time from data_, advancing pos_. Every failure writes a "The plan file is
// damaged" message to error_ and returns false, and out is then left untouched for that node.
class Decoder {
public:
    Decoder(std::string_view data, std::string* error) : data_(data), error_(error) {}

    bool ReadArchiveValue(ArchiveValue& out, int depth) {
        if (depth > kMaxArchiveDepth) {
            return Damaged("the data is nested more than " + std::to_string(kMaxArchiveDepth) +
                           " levels deep");
        }
        // Kept so that messages point to the node's first byte rather than to where reading
        // stopped.
        const std::size_t start = pos_;
        std::int32_t code = 0;
        if (!I32(code)) return false;
        if (code == static_cast<std::int32_t>(ArchiveType::Array)) {
            std::int32_t upper = 0;
            if (!I32(upper)) return false;
            // An upper bound of -1 is an empty array; any lower value has no meaning.
            if (upper < -1) return DamagedAt(start, "an array upper bound of " + std::to_string(upper));
            // Widened first so that a bound of the largest int32 cannot overflow when 1 is added.
            // A bound of 99 means 100 elements, which are refused unless at least 800 bytes
            // remain.
            const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(upper) + 1);
            // Each element takes at least kMinNodeBytes, so a bound the rest of the data cannot
            // hold is refused before anything is allocated for it.
            if (count > Remaining() / kMinNodeBytes) {
                return DamagedAt(start, "an array upper bound of " + std::to_string(upper) + " with only " +
                                            std::to_string(Remaining()) + " bytes left");
            }
            ArchiveValue::Array elements;
            // Grown as elements arrive: nested bounds could otherwise each reserve the whole rest.
            elements.reserve(std::min<std::size_t>(count, 256));
            for (std::size_t i = 0; i < count; ++i) {
                ArchiveValue e;
                if (!ReadArchiveValue(e, depth + 1)) return false;
                elements.push_back(std::move(e));
            }
            out = ArchiveValue::MakeArray(std::move(elements));
            return true;
        }
        std::int16_t inner = 0;
        if (!I16(inner)) return false;
        // Both copies of the type code must match; a mismatch means the reader is out of step with
        // the data.
        if (inner != code) {
            return DamagedAt(start, "type codes " + std::to_string(code) + " and " + std::to_string(inner) +
                                        " that do not agree");
        }
        switch (static_cast<ArchiveType>(code)) {
            case ArchiveType::Integer: {
                std::int16_t v = 0;
                if (!I16(v)) return false;
                out = ArchiveValue::MakeInteger(v);
                return true;
            }
            case ArchiveType::Long: {
                std::int32_t v = 0;
                if (!I32(v)) return false;
                out = ArchiveValue::MakeLong(v);
                return true;
            }
            case ArchiveType::Single: {
                std::int32_t raw = 0;
                if (!I32(raw)) return false;
                float f = 0;
                std::memcpy(&f, &raw, 4);
                out = ArchiveValue::MakeSingle(f);
                return true;
            }
            case ArchiveType::Currency: {
                std::uint64_t raw = 0;
                if (!U64(raw)) return false;
                out = ArchiveValue::MakeCurrency(Currency::FromRaw(static_cast<std::int64_t>(raw)));
                return true;
            }
            case ArchiveType::Date: {
                std::uint64_t raw = 0;
                if (!U64(raw)) return false;
                double d = 0;
                std::memcpy(&d, &raw, 8);
                out = ArchiveValue::MakeDate(Date(d));
                return true;
            }
            case ArchiveType::Boolean: {
                std::int16_t v = 0;
                if (!I16(v)) return false;
                out = ArchiveValue::MakeBoolean(v != 0);
                return true;
            }
            case ArchiveType::String: {
                std::int16_t len16 = 0;
                if (!I16(len16)) return false;
                // Read back as unsigned, so lengths up to 65535 are possible.
                const auto len = static_cast<std::size_t>(static_cast<std::uint16_t>(len16));
                if (len > Remaining()) {
                    return DamagedAt(start, "a text of " + std::to_string(len) + " bytes with only " +
                                                std::to_string(Remaining()) + " bytes left");
                }
                // substr on a string_view copies nothing, and pos_ moves past the text only after
                // it has been converted.
                out = ArchiveValue::MakeString(Windows1252ToUtf8(data_.substr(pos_, len)));
                pos_ += len;
                return true;
            }
            case ArchiveType::Array:
                break;
        }
        // Array codes are handled above, so this is reached only for a code outside the known
        // kinds.
        return DamagedAt(start, "the unknown type code " + std::to_string(code));
    }

private:
    std::size_t Remaining() const { return data_.size() - pos_; }

    bool Take(std::size_t n, std::uint64_t& out) {
        if (Remaining() < n)
            return Damaged("the data ends too early, at byte " + std::to_string(data_.size()));
        out = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Assembles n bytes little-endian, so the bytes 34 12 read as 0x1234.
            out |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        }
        pos_ += n;
        return true;
    }
    bool I16(std::int16_t& v) {
        std::uint64_t u = 0;
        if (!Take(2, u)) return false;
        // Goes through uint16 so that the bit pattern, not the value, is kept: FF FF becomes -1.
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint64_t u = 0;
        if (!Take(4, u)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        return true;
    }
    bool U64(std::uint64_t& v) { return Take(8, v); }

    bool Damaged(const std::string& what) { return Fail(error_, "The plan file is damaged: " + what + "."); }
    bool DamagedAt(std::size_t offset, const std::string& what) {
        return Damaged(what + " at byte " + std::to_string(offset));
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    std::string* error_;
};

}  // namespace

// Encodes into a local buffer, so bytes is replaced only on success.
bool EncodeArchive(const ArchiveValue& archive, std::string& bytes, std::string* error) {
    std::string b;
    if (!WriteArchiveValue(archive, b, 1, error)) return false;
    bytes = std::move(b);
    return true;
}

bool DecodeArchive(std::string_view bytes, ArchiveValue& archive, std::string* error) {
    Decoder decoder(bytes, error);
    ArchiveValue result;
    // archive is assigned only when the whole tree has been read.
    if (!decoder.ReadArchiveValue(result, 1)) return false;
    archive = std::move(result);
    return true;
}

bool WriteArchiveFile(const ArchiveValue& archive, const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!EncodeArchive(archive, bytes, error)) return false;
    // Nothing is written when encoding fails.
    return ReplaceFileContents(path, bytes, error);
}

bool ReadArchiveFile(ArchiveValue& archive, const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!ReadFileContents(path, bytes, error)) return false;
    return DecodeArchive(bytes, archive, error);
}

// ---- Text rendering ----------------------------------------------------------------------------

namespace {

// Writes each node as its numeric type code, a '|', its value and a '|'. An array writes its code,
// a '|', its bound and a '|', then its elements with no closing mark. Past the depth limit it
// returns false, leaving the partial text in the caller's buffer.
bool RenderNode(const ArchiveValue& v, std::string& text, int depth) {
    if (depth > kMaxArchiveDepth) return false;
    text += std::to_string(static_cast<std::int32_t>(v.Type()));
    text += '|';
    switch (v.Type()) {
        case ArchiveType::Array:
            text += std::to_string(v.UpperBound());
            text += '|';
            for (const ArchiveValue& e : v.Elements()) {
                if (!RenderNode(e, text, depth + 1)) return false;
            }
            return true;
        case ArchiveType::Integer:
            text += IntegerToText(v.AsInteger());
            break;
        case ArchiveType::Long:
            text += IntegerToText(v.AsLong());
            break;
        case ArchiveType::Single:
            text += SingleToText(v.AsSingle());
            break;
        case ArchiveType::Currency:
            text += CurrencyToText(v.AsCurrency());
            break;
        case ArchiveType::Date: {
            // A serial outside the calendar (a damaged file) has no short date form.
            const double serial = v.AsDate().Serial();
            text += IsStorableDate(serial) ? DateToText(v.AsDate()) : DoubleToText(serial);
            break;
        }
        case ArchiveType::String:
            text += v.AsString();
            break;
        case ArchiveType::Boolean:
            text += BooleanToText(v.AsBoolean());
            break;
    }
    text += '|';
    return true;
}

}  // namespace

// text is replaced only when the whole tree has rendered.
bool ArchiveToText(const ArchiveValue& archive, std::string& text) {
    std::string t;
    if (!RenderNode(archive, t, 1)) return false;
    text = std::move(t);
    return true;
}

// ---- Versions ----------------------------------------------------------------------------------

bool ArchiveVersionIsReadable(int major, int minor, int revision) {
    // Versions are compared field by field, and a file is readable when its version is not later
    // than this program's. A program at 2.0.40 reads 2.0.40 and 1.9.99 but not 2.0.41 or 2.1.0.
    if (kVersionMajor != major) return kVersionMajor > major;
    if (kVersionMinor != minor) return kVersionMinor > minor;
    return kVersionRevision >= revision;
}

int ArchiveFormatLevel(int major, int minor, int revision) {
    struct Threshold {
        int major, minor, revision;
    };
    // The last version of each format level; anything later is level 15.
    static constexpr Threshold kLevels[] = {
        {1, 0, 118}, {1, 0, 119}, {1, 0, 120}, {2, 0, 18}, {2, 0, 19}, {2, 0, 20}, {2, 0, 30},
        {2, 0, 35},  {2, 0, 38},  {2, 0, 41},  {2, 0, 42}, {2, 0, 44}, {2, 0, 46}, {2, 0, 53},
    };
    // 2.0.25 is above each of 1.0.118, 1.0.119, 1.0.120, 2.0.18, 2.0.19 and 2.0.20 but not above
    // 2.0.30, so it is level 7. 1.0.5 is level 1, and 2.0.54 or later is level 15.
    int level = 1;
    for (const Threshold& t : kLevels) {
        // True when the version is at or before this threshold, comparing major, then minor, then
        // revision.
        const bool notAbove = major != t.major   ? major < t.major
                              : minor != t.minor ? minor < t.minor
                                                 : revision <= t.revision;
        if (notAbove) return level;
        ++level;
    }
    return level;
}

namespace {

// The version in the parameters record; a plan without parameters is readable by any version.
ArchivePlanVersion ReadArchiveVersion(const ArchiveValue& archive, Integer (&version)[3]) {
    // NoPlan means the archive lacks the shape of a plan: it is not an array, it has no parameter
    // count, or its version record is short or not numeric.
    if (!archive.IsArray() || archive.Elements().empty()) return ArchivePlanVersion::NoPlan;
    std::int32_t parameterCount = 0;
    if (!ArchiveToLong(archive.Elements()[0], parameterCount)) return ArchivePlanVersion::NoPlan;
    // A plan with no parameters has no version record and is read whatever program made it.
    if (parameterCount == 0) return ArchivePlanVersion::Readable;
    if (archive.Elements().size() < 2) return ArchivePlanVersion::NoPlan;
    const ArchiveValue& record = archive.Elements()[1];
    if (!record.IsArray() || record.Elements().size() < 3) return ArchivePlanVersion::NoPlan;
    for (int i = 0; i < 3; ++i) {
        // Each of the first three elements may be any numeric kind, but its rounded value must fit
        // an Integer.
        if (!ArchiveToInteger(record.Elements()[i], version[i])) return ArchivePlanVersion::NoPlan;
    }
    return ArchiveVersionIsReadable(version[0], version[1], version[2]) ? ArchivePlanVersion::Readable
                                                                         : ArchivePlanVersion::Later;
}

}  // namespace

ArchivePlanVersion ClassifyArchiveVersion(const ArchiveValue& archive) {
    // The version numbers are read only to decide the classification and are then dropped.
    Integer version[3] = {};
    return ReadArchiveVersion(archive, version);
}

bool CheckArchiveVersion(Host& host, const ArchiveValue& archive, const std::string& fileName,
                         const std::function<void()>& hideWindow) {
    Integer version[3] = {};
    const ArchivePlanVersion found = ReadArchiveVersion(archive, version);
    // Readable passes and NoPlan fails, both without a message; only a later version is explained
    // to the user.
    if (found != ArchivePlanVersion::Later) return found == ArchivePlanVersion::Readable;

    // Called before the message so that the window is hidden while the message shows.
    if (hideWindow) hideWindow();
    const std::string text =
        "The file \"" + fileName + "\" was created with version " + std::to_string(version[0]) + "." +
        std::to_string(version[1]) + "." + std::to_string(version[2]) + "\r\n" +
        "and cannot be read, as your program is earlier version " + std::to_string(kVersionMajor) + "." +
        std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision) + "." + "\r\n" +
        "Please go to \"" + kMakerWebSite + "\" and upgrade to the latest version";
    // The answer to the message is not used, and a later version always fails.
    host.ShowMessage(text, mb::OKOnly, kAppTitle);
    return false;
}

}  // namespace kel
