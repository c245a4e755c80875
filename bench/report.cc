/*
 * Formats benchmark figures and keeps the tally of missed goals. The three checked printers differ
 * just in their comparison; each hands its result to PrintChecked, which counts a miss and then
 * prints through the same Print as unchecked figures. The tally lasts for the whole process and
 * also takes in the misses of child processes, so its final value is known only after the last
 * figure.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace varnel::bench {

namespace {

int missed = 0;

void Print(std::string_view name, std::string_view value,
           std::string_view goal) {
  // A string_view need not end in a null character, so its length is passed as the precision. The
  // load is sampled anew for each line.
  std::printf("%.*s: %.*s (%.*s) [load %s]\n", static_cast<int>(name.size()),
              name.data(), static_cast<int>(value.size()), value.data(),
              static_cast<int>(goal.size()), goal.data(),
              Fixed(LoadAverage(), 2).c_str());
  std::fflush(stdout);
}

std::string WithUnit(double value, std::string_view unit, int digits) {
  std::string s = Fixed(value, digits);
  if (!unit.empty()) s.append(" ").append(unit);
  return s;
}

void PrintChecked(std::string_view name, double value, double goal,
                  std::string_view unit, int digits, bool met,
                  const char* relation) {
  // A NaN value or goal fails all three comparisons, so it counts as a miss.
  if (!met) ++missed;
  const std::string goalText = std::string("goal ") + relation + " " +
                               WithUnit(goal, unit, digits) +
                               (met ? ", met" : ", MISSED");
  Print(name, WithUnit(value, unit, digits), goalText);
}

}  // namespace

void PrintInfo(std::string_view name, std::string_view value,
               std::string_view note) {
  Print(name, value, note);
}

void PrintAtLeast(std::string_view name, double value, double goal,
                  std::string_view unit, int digits) {
  PrintChecked(name, value, goal, unit, digits, value >= goal, ">=");
}

void PrintAtMost(std::string_view name, double value, double goal,
                 std::string_view unit, int digits) {
  PrintChecked(name, value, goal, unit, digits, value <= goal, "<=");
}

void PrintBelow(std::string_view name, double value, double goal,
                std::string_view unit, int digits) {
  PrintChecked(name, value, goal, unit, digits, value < goal, "<");
}

std::string Fixed(double value, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, value);
  return buf;
}

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // The rank counts from 1: p 50 of 6 samples gives rank 3, index 2, the lower of the middle two.
  // p 0 gives rank 0, which the clamp lifts to 1, so the smallest sample comes back.
  const double rank = std::ceil(p / 100.0 * samples.size());
  const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(rank),
                                                1, samples.size()) -
                        1;
  return samples[i];
}

int MissedGoals() {
  return missed;
}

void AddMissedGoals(int n) {
  missed += n;
}

double LoadAverage() {
#if defined(_WIN32)
  return 0.0;  // Windows keeps no load average
#else
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : 0.0;
#endif
}

bool WarnIfLoaded() {
  const double load = LoadAverage();
  // hardware_concurrency may return 0 when the count is unknown; one processor is then assumed.
  const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  if (load <= cpus) return false;
  std::printf(
      "WARNING: load average %.2f is above the %u processors: other work "
      "competes for them and these figures are not comparable with an "
      "unloaded run.\n",
      load, cpus);
  std::fflush(stdout);
  return true;
}

}  // namespace varnel::bench
