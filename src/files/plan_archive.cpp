/*
 * Converts plan objects to nested ArchiveValue arrays and back, using the per-class field tables
 * from plan_fields.h so that writing and reading walk the same list in the same order. Each record
 * starts with the writing version as three Integers. Writing appends every field; reading checks
 * the version, turns it into a format level and skips fields newer than that level. An account
 * record may add five child collections, each a Long count followed by one record per child, and
 * the plan archive is seven such count-and-records collections in a fixed order. Reading stops at
 * the first failure with a message naming the record and the field, and whatever was already read
 * stays set.
 */
#include "files/plan_archive.h"

#include <string_view>

#include "core/version.h"
#include "files/plan_fields.h"

namespace kel {

namespace {

using fields::FieldsOf;

// The variant visit in SerializeFields picks one of these by the member's type, so each
// alternative of Field::Member needs an overload here or the visit does not compile.
ArchiveValue ToArchive(const std::string& v) { return ArchiveValue::MakeString(v); }
ArchiveValue ToArchive(Currency v) { return ArchiveValue::MakeCurrency(v); }
ArchiveValue ToArchive(Integer v) { return ArchiveValue::MakeInteger(v); }
ArchiveValue ToArchive(Single v) { return ArchiveValue::MakeSingle(v); }
ArchiveValue ToArchive(bool v) { return ArchiveValue::MakeBoolean(v); }
ArchiveValue ToArchive(Date v) { return ArchiveValue::MakeDate(v); }

// Each returns the converter's result, which is false when the element cannot be converted to the
// target type; ReadFields then reports the expected type through TypeName.
bool FromArchive(const ArchiveValue& v, std::string& out) { return ArchiveToString(v, out); }
bool FromArchive(const ArchiveValue& v, Currency& out) { return ArchiveToCurrency(v, out); }
bool FromArchive(const ArchiveValue& v, Integer& out) { return ArchiveToInteger(v, out); }
bool FromArchive(const ArchiveValue& v, Single& out) { return ArchiveToSingle(v, out); }
bool FromArchive(const ArchiveValue& v, bool& out) { return ArchiveToBoolean(v, out); }
bool FromArchive(const ArchiveValue& v, Date& out) { return ArchiveToDate(v, out); }

// Used only in error messages; the argument only selects the overload, so its value is never read.
const char* TypeName(const std::string&) { return "String"; }
const char* TypeName(Currency) { return "Currency"; }
const char* TypeName(Integer) { return "Integer"; }
const char* TypeName(Single) { return "Single"; }
const char* TypeName(bool) { return "Boolean"; }
const char* TypeName(Date) { return "Date"; }

// Sets the reason only when the caller asked for one, and always returns false so that callers can
// write `return Fail(...)`.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The version constants of this build, which ReadFields expects at positions 0 to 2 of every
// record.
ArchiveValue::Array VersionHead() {
    return {ArchiveValue::MakeInteger(kVersionMajor), ArchiveValue::MakeInteger(kVersionMinor),
            ArchiveValue::MakeInteger(kVersionRevision)};
}

// Writes every entry of the table whatever its afterLevel or inXml, so Parameters carries Title
// twice. Example: a PERSON record holds 3 version elements plus 8 fields, 11 in all.
template <class T>
ArchiveValue::Array SerializeFields(const T& object) {
    ArchiveValue::Array a = VersionHead();
    for (const auto& f : FieldsOf<T>()) {
        std::visit([&](auto member) { a.push_back(ToArchive(object.*member)); }, f.member);
    }
    return a;
}

// The count is a Long, not an Integer, and each child is a nested array that carries its own
// version head from SerializeFields.
template <class I>
void AppendChildren(ArchiveValue::Array& a, const Collection<I>& children) {
    a.push_back(ArchiveValue::MakeLong(children.Count()));
    for (const I& child : children) a.push_back(ArchiveValue::MakeArray(SerializeFields(child)));
}

// With skipChildren the record is only the version and the fields. The order of the five
// collections here must match the order in ReadAccount, because the reader finds them by position
// alone.
template <class T>
ArchiveValue SerializeAccount(const T& account, bool skipChildren) {
    ArchiveValue::Array a = SerializeFields(account);
    if (!skipChildren) {
        AppendChildren(a, account.Beneficiaries);
        AppendChildren(a, account.Payins);
        AppendChildren(a, account.Payouts);
        AppendChildren(a, account.Transfers);
        AppendChildren(a, account.Deposits);
    }
    return ArchiveValue::MakeArray(std::move(a));
}

// Reads the version and the fields of one record; `pos` is left at the first element after them.
template <class T>
bool ReadFields(T& object, const ArchiveValue& record, std::size_t& pos, std::string* error) {
    // Picks "A" or "An" from the first character; only lowercase vowels count, and an empty type
    // falls back to a space, giving "A ".
    const char first = object.ObjectType.empty() ? ' ' : object.ObjectType.front();
    const bool vowel = std::string_view("aeiou").find(first) != std::string_view::npos;
    const std::string what = (vowel ? "An " : "A ") + object.ObjectType + " record";
    if (!record.IsArray()) return Fail(error, what + " is not a record.");
    const ArchiveValue::Array& e = record.Elements();
    // Fewer than three elements, or a non-Integer among the first three, counts as a missing
    // version.
    if (e.size() < 3) return Fail(error, what + " has no version.");
    Integer version[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!ArchiveToInteger(e[i], version[i])) return Fail(error, what + " has no version.");
    }
    // Checked before any field is assigned, so a record from a later version leaves the object
    // untouched.
    if (!ArchiveVersionIsReadable(version[0], version[1], version[2])) {
        return Fail(error, what + " was written by version " + std::to_string(version[0]) + "." +
                               std::to_string(version[1]) + "." + std::to_string(version[2]) +
                               ", later than this program.");
    }
    // A field with afterLevel N is read only when level > N. Example: ROIsd has afterLevel 6, so a
    // level-6 record skips it and a level-7 record reads it. A skipped field keeps its prior value
    // and uses no element.
    const int level = ArchiveFormatLevel(version[0], version[1], version[2]);
    pos = 3;
    for (const auto& f : FieldsOf<T>()) {
        if (f.afterLevel != 0 && level <= f.afterLevel) continue;
        const bool ok = std::visit(
            [&](auto member) {
                auto& target = object.*member;
                // Running out of elements names the missing field; the fields before it are
                // already set.
                if (pos >= e.size()) return Fail(error, what + " ends before its " + f.name + ".");
                if (!FromArchive(e[pos], target)) {
                    return Fail(error, what + " holds no " + TypeName(target) + " for " + f.name + ".");
                }
                // pos moves only after a successful conversion, so on success it ends just past
                // the last field read.
                ++pos;
                return true;
            },
            f.member);
        if (!ok) return false;
    }
    // Runs after every field so that values derived from the fields come from the ones just read;
    // for classes without their own overload it is the no-op PlanObject version.
    fields::AfterPropertiesRead(object);
    return true;
}

// For records with nothing after their fields; any elements left over after the fields are
// ignored.
template <class T>
bool ReadRecord(T& object, const ArchiveValue& record, std::string* error) {
    std::size_t pos = 0;
    return ReadFields(object, record, pos, error);
}

// A count at `pos`, checked against the elements that follow it, then that many members added to
// `collection` and read; `pos` ends after the last member.
template <class C, class ReadMember>
bool ReadCollection(C& collection, const ArchiveValue::Array& e, std::size_t& pos, const std::string& what,
                    std::string* error, ReadMember readMember) {
    if (pos >= e.size()) return Fail(error, "The plan ends before the count of its " + what + ".");
    std::int32_t count = 0;
    // The count must be a Long and not negative.
    if (!ArchiveToLong(e[pos], count) || count < 0) {
        return Fail(error, "The count of " + what + " is not a count.");
    }
    ++pos;
    // Each member takes one element, so a count larger than what remains fails before anything is
    // added. Example: count 5 with 3 elements left gives "counts 5 … but holds only 3 more
    // records". After the ++pos above, pos is at most e.size(), so the subtraction cannot wrap.
    if (static_cast<std::size_t>(count) > e.size() - pos) {
        return Fail(error, "The plan counts " + std::to_string(count) + " " + what + " but holds only " +
                               std::to_string(e.size() - pos) + " more records.");
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The member is added before it is read, so a failed read leaves a partly set member in
        // the collection.
        auto* member = collection.AddNewItem();
        if (!member) return Fail(error, "No more " + what + " can be created.");
        if (!readMember(*member, e[pos])) return false;
        ++pos;
    }
    return true;
}

// The fields come first, then the five child collections read from the same flat array, in the
// order SerializeAccount writes them. The error labels use the Title that was just read.
template <class T>
bool ReadAccount(T& account, const ArchiveValue& record, bool skipChildren, std::string* error) {
    std::size_t pos = 0;
    if (!ReadFields(account, record, pos, error)) return false;
    if (skipChildren) return true;
    const ArchiveValue::Array& e = record.Elements();
    const std::string of = " of " + account.Title;
    // A generic lambda, so each collection's child type picks its own ReadRecord instantiation.
    auto read = [error](auto& child, const ArchiveValue& r) { return ReadRecord(child, r, error); };
    return ReadCollection(account.Beneficiaries, e, pos, "beneficiaries" + of, error, read) &&
           ReadCollection(account.Payins, e, pos, "costs" + of, error, read) &&
           ReadCollection(account.Payouts, e, pos, "withdrawals" + of, error, read) &&
           ReadCollection(account.Transfers, e, pos, "transfers" + of, error, read) &&
           ReadCollection(account.Deposits, e, pos, "deposits" + of, error, read);
}

}  // namespace

ArchiveValue SerializeProperties(const Parameters& object) {
    ArchiveValue::Array a = SerializeFields(object);
    // A plan under current law carries the law's name after its fields; plans under the acts are
    // written exactly as before the choice existed, and older versions pass over the extra element.
    if (object.Law == TaxLaw::Current) a.push_back(ArchiveValue::MakeString(TaxLawName(TaxLaw::Current)));
    return ArchiveValue::MakeArray(std::move(a));
}
ArchiveValue SerializeProperties(const PERSON& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}
ArchiveValue SerializeProperties(const DEPOSIT& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}
ArchiveValue SerializeProperties(const PAYIN& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}
ArchiveValue SerializeProperties(const PAYOUT& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}
ArchiveValue SerializeProperties(const TRANSFER& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}
ArchiveValue SerializeProperties(const BENEFICIARY& object) {
    return ArchiveValue::MakeArray(SerializeFields(object));
}

// Dispatches on Kind so that the concrete type's field table is used; a kind not listed yields an
// empty array.
ArchiveValue SerializeProperties(const Account& object, bool SkipChildren) {
    switch (object.Kind()) {
        case AccountKind::Asset:
            return SerializeAccount(*object.As<ASSET>(), SkipChildren);
        case AccountKind::Ira:
            return SerializeAccount(*object.As<IRA>(), SkipChildren);
        case AccountKind::Pension:
            return SerializeAccount(*object.As<PENSION>(), SkipChildren);
        case AccountKind::Annuity:
            return SerializeAccount(*object.As<ANNUITY>(), SkipChildren);
        case AccountKind::Insurance:
            return SerializeAccount(*object.As<INSURANCE>(), SkipChildren);
    }
    return ArchiveValue::MakeArray();
}

// Account is tried first so that account records go through the kind dispatch; an object matching
// none of the classes yields an empty array.
ArchiveValue SerializeObject(const PlanObject& object, bool SkipChildren) {
    if (const auto* a = dynamic_cast<const Account*>(&object)) return SerializeProperties(*a, SkipChildren);
    if (const auto* o = dynamic_cast<const Parameters*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const PERSON*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const DEPOSIT*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const PAYIN*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const PAYOUT*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const TRANSFER*>(&object)) return SerializeProperties(*o);
    if (const auto* o = dynamic_cast<const BENEFICIARY*>(&object)) return SerializeProperties(*o);
    return ArchiveValue::MakeArray();
}

// Law is always set: a current-law name at pos gives Current, and anything else (no element, not a
// String, another name) gives Acts2001And2003.
bool DeSerializeProperties(Parameters& object, const ArchiveValue& record, std::string* error) {
    std::size_t pos = 0;
    if (!ReadFields(object, record, pos, error)) return false;
    const ArchiveValue::Array& e = record.Elements();
    std::string law;
    const bool current = pos < e.size() && ArchiveToString(e[pos], law) && law == TaxLawName(TaxLaw::Current);
    object.Law = current ? TaxLaw::Current : TaxLaw::Acts2001And2003;
    return true;
}
bool DeSerializeProperties(PERSON& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}
bool DeSerializeProperties(DEPOSIT& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}
bool DeSerializeProperties(PAYIN& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}
bool DeSerializeProperties(PAYOUT& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}
bool DeSerializeProperties(TRANSFER& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}
bool DeSerializeProperties(BENEFICIARY& object, const ArchiveValue& record, std::string* error) {
    return ReadRecord(object, record, error);
}

// Children are read unless SkipChildren is true; a kind not listed yields false.
bool DeSerializeProperties(Account& object, const ArchiveValue& record, bool SkipChildren,
                           std::string* error) {
    switch (object.Kind()) {
        case AccountKind::Asset:
            return ReadAccount(*object.As<ASSET>(), record, SkipChildren, error);
        case AccountKind::Ira:
            return ReadAccount(*object.As<IRA>(), record, SkipChildren, error);
        case AccountKind::Pension:
            return ReadAccount(*object.As<PENSION>(), record, SkipChildren, error);
        case AccountKind::Annuity:
            return ReadAccount(*object.As<ANNUITY>(), record, SkipChildren, error);
        case AccountKind::Insurance:
            return ReadAccount(*object.As<INSURANCE>(), record, SkipChildren, error);
    }
    return false;
}

// The order here must match LoadPlanArchive. Example: one parameters object, two persons and no
// accounts give [1, P, 2, A, B, 0, 0, 0, 0, 0], ten elements.
ArchiveValue BuildPlanArchive(const Plan& plan) {
    ArchiveValue::Array a;
    auto add = [&a](const auto& collection) {
        a.push_back(ArchiveValue::MakeLong(collection.Count()));
        for (const auto& member : collection) a.push_back(SerializeProperties(member));
    };
    add(plan.ParametersCollection);
    add(plan.Persons);
    add(plan.Annuities);
    add(plan.Assets);
    add(plan.Insurances);
    add(plan.IRAs);
    add(plan.Pensions);
    return ArchiveValue::MakeArray(std::move(a));
}

// A non-array fails, and an empty array succeeds with the plan unchanged. Members are appended
// through AddNewItem, so existing members stay.
bool LoadPlanArchive(Plan& plan, const ArchiveValue& archive, std::string* error) {
    if (!archive.IsArray()) return Fail(error, "The file does not hold a plan.");
    const ArchiveValue::Array& e = archive.Elements();
    if (e.empty()) return true;
    std::size_t pos = 0;
    // Serves Parameters and PERSON; accounts go through the Account overload and are always read
    // with their children.
    auto simple = [error](auto& member, const ArchiveValue& r) {
        return DeSerializeProperties(member, r, error);
    };
    auto account = [error](Account& member, const ArchiveValue& r) {
        return DeSerializeProperties(member, r, false, error);
    };
    return ReadCollection(plan.ParametersCollection, e, pos, "parameters", error, simple) &&
           ReadCollection(plan.Persons, e, pos, "persons", error, simple) &&
           ReadCollection(plan.Annuities, e, pos, "annuities", error, account) &&
           ReadCollection(plan.Assets, e, pos, "assets", error, account) &&
           ReadCollection(plan.Insurances, e, pos, "insurance policies", error, account) &&
           ReadCollection(plan.IRAs, e, pos, "IRAs", error, account) &&
           ReadCollection(plan.Pensions, e, pos, "pensions", error, account);
}

// The result of ArchiveToText is not checked, so the text is whatever that call left in it.
std::string ObjectArchiveText(const PlanObject& object, bool SkipChildren) {
    std::string text;
    ArchiveToText(SerializeObject(object, SkipChildren), text);
    return text;
}

}  // namespace kel
