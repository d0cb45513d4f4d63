// Prints "name ratio" for every figure, or for those named on the command line: the median of the paired runs.
#include "bench/bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace quorvel::bench {
namespace {

constexpr int kPairs = 15;
// Each timing repeats its action until it has run at least this long.
constexpr auto kMinimum = std::chrono::milliseconds(20);

std::vector<Figure>& Figures() {
  static std::vector<Figure> figures;
  return figures;
}

using Clock = std::chrono::steady_clock;

// How many repetitions fill the minimum time. Finding it also warms the caches and the heap for the pairs.
int Repetitions(const std::function<void()>& action) {
  for (int count = 1;; count *= 2) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) action();
    if (Clock::now() - start >= kMinimum || count >= (1 << 24)) return count;
  }
}

double Seconds(const std::function<void()>& action, int count) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) action();
  return std::chrono::duration<double>(Clock::now() - start).count() / count;
}

double Ratio(const Figure& figure) {
  if (figure.Measure) return figure.Measure();
  const int subject_count = Repetitions(figure.Subject);
  const int reference_count = Repetitions(figure.Reference);
  std::vector<double> ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    // Each side goes first in every other pair, so that neither always finds the caches as the other left them.
    double subject = 0;
    double reference = 0;
    if (pair % 2 == 0) {
      subject = Seconds(figure.Subject, subject_count);
      reference = Seconds(figure.Reference, reference_count);
    } else {
      reference = Seconds(figure.Reference, reference_count);
      subject = Seconds(figure.Subject, subject_count);
    }
    ratios.push_back(subject / reference);
  }
  std::ranges::nth_element(ratios, ratios.begin() + kPairs / 2);
  return ratios[kPairs / 2];
}

volatile const void* sink;

}  // namespace

bool AddFigure(Figure figure) {
  Figures().push_back(std::move(figure));
  return true;
}

void Consume(const void* data) {
  sink = data;
}

}  // namespace quorvel::bench

int main(int argc, char** argv) {
  using namespace quorvel::bench;
  const std::vector<std::string> wanted(argv + 1, argv + argc);
  for (const Figure& figure : Figures()) {
    if (!wanted.empty() && std::ranges::find(wanted, figure.Name) == wanted.end()) continue;
    std::printf("%s %.3f\n", figure.Name.c_str(), Ratio(figure));
    std::fflush(stdout);
  }
  return 0;
}
