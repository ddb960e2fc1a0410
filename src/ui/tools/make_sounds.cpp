// make_sounds: synthesises the game's sounds as WAV files at build time.
//
//   make_sounds OUT_DIR
//
// writes OUT_DIR/step.wav (a soft click for a step), OUT_DIR/hop.wav (a short
// tick for each hop of a jump) and OUT_DIR/game_end.wav (a chime at the end of
// a game): 16-bit mono PCM at 44100 Hz. The same files every time: the noise
// comes from a fixed seed.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 2 * std::numbers::pi;

using Samples = std::vector<double>;  // -1..1

Samples silence(double seconds) {
  return Samples(static_cast<size_t>(seconds * RATE), 0.0);
}

// A decaying sine: `gain` at the start, falling by e every `decay` seconds,
// after a `attack`-second rise that keeps the start from clicking.
void add_tone(Samples& out, double start, double frequency, double gain, double decay,
              double attack = 0.002) {
  const size_t first = static_cast<size_t>(start * RATE);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / RATE;
    const double rise = std::min(1.0, t / attack);
    out[i] += gain * rise * std::exp(-t / decay) * std::sin(TWO_PI * frequency * t);
  }
}

// Low-passed noise with a fast decay after a short rise: the body of a click.
void add_noise_burst(Samples& out, double gain, double decay, double smoothing, double attack = 0.001) {
  uint32_t seed = 0x9e3779b9u;
  double level = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    level += (white - level) * smoothing;
    const double t = static_cast<double>(i) / RATE;
    out[i] += gain * std::min(1.0, t / attack) * std::exp(-t / decay) * level;
  }
}

// Fades the last `seconds` to silence, so that no sound ends on a jump.
void fade_out(Samples& out, double seconds) {
  const size_t n = std::min(out.size(), static_cast<size_t>(seconds * RATE));
  for (size_t k = 0; k < n; ++k) out[out.size() - 1 - k] *= static_cast<double>(k) / static_cast<double>(n);
}

void put16(std::string& bytes, uint16_t v) {
  bytes += static_cast<char>(v & 0xff);
  bytes += static_cast<char>(v >> 8);
}
void put32(std::string& bytes, uint32_t v) {
  put16(bytes, static_cast<uint16_t>(v & 0xffff));
  put16(bytes, static_cast<uint16_t>(v >> 16));
}

bool write_wav(const std::string& path, const Samples& samples) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string bytes = "RIFF";
  put32(bytes, 36 + data_bytes);
  bytes += "WAVEfmt ";
  put32(bytes, 16);  // the format chunk's size
  put16(bytes, 1);   // PCM
  put16(bytes, 1);   // mono
  put32(bytes, RATE);
  put32(bytes, RATE * 2);  // bytes a second
  put16(bytes, 2);         // bytes a frame
  put16(bytes, 16);        // bits a sample
  bytes += "data";
  put32(bytes, data_bytes);
  for (const double s : samples) {
    const double clipped = std::clamp(s, -1.0, 1.0);
    put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767))));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) {
    std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A soft wooden click: a muffled noise burst over a low, short knock.
Samples step_sound() {
  Samples s = silence(0.06);
  add_noise_burst(s, 0.45, 0.006, 0.25);
  add_tone(s, 0, 520, 0.30, 0.012, 0.001);
  fade_out(s, 0.01);
  return s;
}

// A short, bright tick, quieter than the step, for each hop of a jump.
Samples hop_sound() {
  Samples s = silence(0.035);
  add_tone(s, 0, 1760, 0.22, 0.005, 0.0008);
  add_tone(s, 0, 2640, 0.08, 0.003, 0.0008);
  add_noise_burst(s, 0.10, 0.002, 0.5);
  fade_out(s, 0.008);
  return s;
}

// A chime: a rising major triad of bell-like notes.
Samples game_end_sound() {
  Samples s = silence(1.6);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) {
    const double start = 0.12 * k;
    add_tone(s, start, notes[k], 0.16, 0.45, 0.004);
    add_tone(s, start, notes[k] * 2, 0.05, 0.2, 0.004);  // the bell's brightness
    add_tone(s, start, notes[k] * 3.01, 0.02, 0.1, 0.004);
  }
  fade_out(s, 0.3);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_sounds OUT_DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = write_wav(dir + "/step.wav", step_sound()) && write_wav(dir + "/hop.wav", hop_sound()) &&
                  write_wav(dir + "/game_end.wav", game_end_sound());
  return ok ? 0 : 1;
}
