/*
 * Timer that is polled: it fires only when asked, by comparing the game clock with a stored due
 * time.
 */
#include "util/interval_time.hpp"

#include "engine/time.hpp"

IntervalTime::IntervalTime(double _interval) : interval(_interval), nextTime(gf::Time::time + _interval) {}

IntervalTime::IntervalTime(double start_interval, double _interval)
    : interval(_interval), nextTime(gf::Time::time + start_interval) {}

bool IntervalTime::IsNextTime() {
  if (gf::Time::time > nextTime) {
    // Interval 2, due at 10, read at 13: next due after 15.
    nextTime = gf::Time::time + interval;
    return true;
  }
  return false;
}
