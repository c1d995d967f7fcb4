/*
 * Puts the current date and time behind an interface, so that code using it can be given another
 * clock.
 */
#pragma once

#include <QDate>
#include <QTime>

namespace kx {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime timeOfDay() const = 0;
};

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
    QTime timeOfDay() const override { return QTime::currentTime(); }
};

} // namespace kx
