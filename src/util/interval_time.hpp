// A repeating interval timer on the game clock; restarts from the read, so no catch-up bursts.
#pragma once

class IntervalTime {
 public:
  explicit IntervalTime(double _interval);
  IntervalTime(double start_interval, double _interval);

  // True once the game clock is strictly past nextTime; the next interval starts now.
  bool IsNextTime();
  void ForceNextTime() { nextTime = 0; }

  double interval = 0;
  double nextTime = 0;
};
