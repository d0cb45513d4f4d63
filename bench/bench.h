// Speed figures as ratios within one run: each figure times a subject against a reference that does comparable work,
// in pairs, so that what the machine is doing at the moment affects both alike.
#pragma once

#include <functional>
#include <string>

namespace quorvel::bench {

// Each action does one unit of work; the bench repeats it as often as it takes to measure it.
struct Figure {
  std::string Name;
  std::function<void()> Subject;
  std::function<void()> Reference;
  // A figure that is not a time, such as memory, gives its ratio itself.
  std::function<double()> Measure = {};
};

// Called by the figures' own files, at start-up.
bool AddFigure(Figure figure);

// Keeps the compiler from dropping work whose result nothing reads.
void Consume(const void* data);

}  // namespace quorvel::bench
