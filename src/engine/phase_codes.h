// The numbered steps of a plan year. The driver hands them, account by account, to the calculator
// of each account's kind; a calculator returns at once for a code it does not act on.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/numbers.h"

namespace kel::phase {

inline constexpr Integer INITIALIZECALCULATION = 1;
inline constexpr Integer INITIALIZEYEARLY = 2;
inline constexpr Integer FINISHYEARLY = 3;
inline constexpr Integer FINISHCALCULATION = 4;
inline constexpr Integer COVERMANDATEDPAYMENTS = 12;
inline constexpr Integer ADDDEPOSITS = 20;
inline constexpr Integer ADDINVESTMENTEARNINGS = 21;
inline constexpr Integer ADDCAPITALGAINS = 22;
inline constexpr Integer PAYLIFEINSURANCEBENEFITSTOACCOUNTS = 23;
inline constexpr Integer PAYOWNERDEATHBENEFITSTOACCOUNTS = 24;
inline constexpr Integer PAYMONEYTRANSFERSTOACCOUNTS = 25;
inline constexpr Integer RECEIVEMONEYTRANSFERS = 26;
inline constexpr Integer PAYLIFEINSURANCEBENEFITSTOPERSONS = 33;
inline constexpr Integer PAYOWNERDEATHBENEFITSTOPERSONS = 34;
inline constexpr Integer PAYMONEYTRANSFERSTOPERSONS = 35;
inline constexpr Integer GETPENSIONPAYMENTS = 41;
inline constexpr Integer GETANNUITYPAYMENTS = 42;
inline constexpr Integer GETFIXEDPAYOUTS = 43;
inline constexpr Integer GETIRAMINIMUMS = 45;
inline constexpr Integer GETIRALIMITED = 46;
inline constexpr Integer GETIRAUNRESTRICTED = 47;
inline constexpr Integer GETDISCRETIONARYPAYOUTS = 51;
inline constexpr Integer GETTAXFREEACCOUNTPAYOUTS = 52;
inline constexpr Integer GETANNUITYPAYOUTS = 53;
inline constexpr Integer GETLONGTERMASSETPAYOUTS = 55;
inline constexpr Integer PAYMANDATEDPAYMENTS = 62;
inline constexpr Integer PAYSURPLUSTOACCOUNT = 64;


// A set of phase codes (every code is below 64).
class PhaseSet {
public:
    constexpr PhaseSet() = default;
    constexpr PhaseSet(std::initializer_list<Integer> codes) {
        for (Integer code : codes) bits_ |= Bit(code);
    }
    constexpr bool Has(Integer code) const { return code >= 0 && code < 64 && (bits_ & Bit(code)) != 0; }
    constexpr std::uint64_t Bits() const { return bits_; }
    constexpr PhaseSet operator|(PhaseSet other) const { return FromBits(bits_ | other.bits_); }
    static constexpr PhaseSet FromBits(std::uint64_t bits) {
        PhaseSet set;
        set.bits_ = bits;
        return set;
    }

private:
    static constexpr std::uint64_t Bit(Integer code) { return std::uint64_t{1} << code; }
    std::uint64_t bits_ = 0;
};

}  // namespace kel::phase
