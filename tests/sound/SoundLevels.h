#pragma once
// The sound the engine plays, as the test sound server's meter heard it: levels every
// 20 ms in the file SOUND_LEVELS names (tests/harness/sound-server.sh). Times are Unix
// milliseconds, the meter's and this process's clock being the same.

class SoundLevels {
 public:
  // A 440 Hz tone at gain 0.5 measures about 0.35; nothing playing measures 0.
  static constexpr double kAudible = 0.1;
  static constexpr double kSilent = 0.005;

  static bool Available();
  static long long NowMs();
  // Wait until the meter has covered [fromMs, toMs], then the loudest or quietest level
  // there (-1 or 2 when it heard nothing).
  static double Loudest(long long fromMs, long long toMs);
  static double Quietest(long long fromMs, long long toMs);
  // The last time in [fromMs, toMs] that the meter heard more than level, or -1.
  static long long LastAbove(long long fromMs, long long toMs, double level);
};
