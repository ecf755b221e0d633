// Where "today" comes from.
#pragma once

#include "core/dates.h"

namespace kel {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Today() const = 0;
};

// The machine's local date.
class SystemClock : public Clock {
public:
    Date Today() const override;
};

// A date fixed by a test or by a command-line option.
class FixedClock : public Clock {
public:
    explicit FixedClock(Date today) : today_(today) {}
    Date Today() const override { return today_; }
    void Set(Date today) { today_ = today; }

private:
    Date today_;
};

}  // namespace kel
