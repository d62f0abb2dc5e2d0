// Time and peak memory of every crafted bad file the picture tests check: for
// each row, DecodePicture and, when a picture comes back, a cursor walked
// through 6 frames. Per row it prints the result, the best wall time of 5 runs,
// the process's peak resident memory (VmHWM) during the row and its growth over
// the resident memory just before. The goals: every row within 50 ms and 150 MB.
//
// The peak is reset before each run by writing "5" to /proc/self/clear_refs, so
// each row's figure is its own and not an earlier row's. Linux only.
// Usage: crafted_picture_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "picture/picture.h"
#include "tests/picture/crafted_files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 50;
constexpr double kGoalMB = 150;
constexpr int kFramesWalked = 6;

// A "Vm...:" line of /proc/self/status, in MB (the kernel counts in kB of 1024 bytes).
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(key) + ":";
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) * 1024 / 1e6;
  return 0;
}

// Sets VmHWM back to the present VmRSS. False if the kernel does not allow it.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

struct Figures {
  bool picture = false;
  double bestMs = 1e9;
  double peakMb = 0;    // VmHWM after the run
  double growthMb = 0;  // VmHWM after over VmRSS before
};

// Decodes, and walks a picture's frames as the picture box would.
bool DecodeAndWalk(const ByteVector& bytes) {
  auto picture = DecodePicture(bytes.data(), bytes.size());
  if (!picture) return false;
  auto cursor = picture->Frames();
  for (int i = 0; i < kFramesWalked; ++i) {
    (void)cursor->Current();
    cursor->Advance();
  }
  return true;
}

Figures Measure(const ByteVector& bytes, int runs, bool& peakReset) {
  Figures figures;
  for (int run = 0; run < runs; ++run) {
#ifdef __GLIBC__
    malloc_trim(0);  // what earlier runs freed is not counted as this run's
#endif
    peakReset = ResetPeak() && peakReset;
    const double before = StatusMB("VmRSS");
    const auto start = Clock::now();
    figures.picture = DecodeAndWalk(bytes);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double peak = StatusMB("VmHWM");
    figures.bestMs = std::min(figures.bestMs, ms);
    figures.peakMb = std::max(figures.peakMb, peak);
    figures.growthMb = std::max(figures.growthMb, peak - before);
  }
  return figures;
}

const char* Goal(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<CraftedFile> files = CraftedFiles();
  std::printf(
      "Crafted bad files: DecodePicture and %d frames; best of %d runs; peak memory is\n"
      "VmHWM during the row, growth is VmHWM over VmRSS before it (MB = 10^6 bytes)\n",
      kFramesWalked, runs);
  std::printf("    %-34s %9s %-10s %9s %9s %9s\n", "row", "size KB", "result", "time ms", "peak MB",
              "growth MB");
  bool peakReset = true;
  double worstMs = 0, worstPeak = 0, worstGrowth = 0;
  const char *slowest = "", *highest = "", *grown = "";
  for (const CraftedFile& file : files) {
    const ByteVector bytes = file.make();
    const Figures f = Measure(bytes, runs, peakReset);
    std::printf("    %-34s %9.1f %-10s %9.3f %9.1f %9.1f\n", file.name, double(bytes.size()) / 1e3,
                f.picture ? "picture" : "no picture", f.bestMs, f.peakMb, f.growthMb);
    if (f.bestMs > worstMs) worstMs = f.bestMs, slowest = file.name;
    if (f.peakMb > worstPeak) worstPeak = f.peakMb, highest = file.name;
    if (f.growthMb > worstGrowth) worstGrowth = f.growthMb, grown = file.name;
  }
  if (!peakReset)
    std::printf("    the kernel did not let the peak be reset: peaks include earlier rows\n");
  std::printf("    worst time: %.3f ms (%s); goal under %.0f ms: %s\n", worstMs, slowest, kGoalMs,
              Goal(worstMs < kGoalMs));
  std::printf(
      "    worst peak: %.1f MB (%s); largest growth: %.1f MB (%s); goal under %.0f MB: %s\n",
      worstPeak, highest, worstGrowth, grown, kGoalMB, Goal(worstPeak < kGoalMB));
  return 0;
}
