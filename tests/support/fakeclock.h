#pragma once

#include "platform/clock.h"

namespace kx::test {

// A clock that stands still at a date and time the test chooses.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(QDate d, QTime t = QTime(12, 0)) : date(d), time(t) {}
    QDate today() const override { return date; }
    QTime timeOfDay() const override { return time; }

    QDate date{2024, 1, 15};
    QTime time{12, 0};
};

} // namespace kx::test
