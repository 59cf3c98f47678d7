/*
 * Turns the bytes of a sound file into interleaved float samples. LoadSoundFile reads the file and
 * passes its bytes to DecodeSound, which picks a decoder by the leading magic bytes. Both decoders
 * fill a SoundData, fold more than two channels into one and log their own failures before
 * returning null. DecodeSound then rejects a result without frames, so a non-null result has at
 * least one.
 */
#include "engine/audio/SoundFile.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"

// libstb holds the decoder itself.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && bytes.compare(0, magic.size(), magic) == 0;
}

// More than two channels: the plain average, so nothing is lost and nothing clips.
void MixDownToMono(SoundData& d, int channels) {
  // Works in place: frame f is written at index f, never ahead of the samples still to be read.
  // With 4 channels, frame 1 reads 4 to 7 and writes 1.
  const size_t frames = d.samples.size() / static_cast<size_t>(channels);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) sum += d.samples[f * channels + c];
    d.samples[f] = sum / static_cast<float>(channels);
  }
  d.samples.resize(frames);
  d.channels = 1;
}

std::shared_ptr<SoundData> DecodeWav(std::string_view bytes, std::string_view name, Log& log) {
  // SDL picks its sample converters lazily, unguarded: decoding workers take turns.
  static std::mutex sdlAudio;
  // Held until return, so WAV files decode one at a time; Vorbis decoding takes no lock.
  std::lock_guard<std::mutex> lock(sdlAudio);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec format;  // what the file holds
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, on failure as well. On success the buffer is SDL's and must
  // go back through SDL_FreeWAV on each path below.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
    log.Errorf("{}: bad WAV data ({})", name, SDL_GetError());
    return nullptr;
  }
  auto d = std::make_shared<SoundData>();
  d->rate = format.freq;
  const int channels = format.channels;
  SDL_AudioCVT cvt;
  // Channels and rate are the same on both sides, so only the sample format changes.
  if (channels < 1 || format.freq <= 0 ||
      SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS,
                        format.channels, format.freq) < 0) {
    log.Errorf("{}: a WAV format this game can't play ({})", name, SDL_GetError());
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  if (length == 0) {
    SDL_FreeWAV(buffer);
    d->channels = channels;
    return d;  // reported as a sound without samples
  }
  cvt.len = static_cast<int>(length);
  // SDL converts in place and the data may grow, so the buffer is sized by len_mult: 1000 bytes of
  // 16-bit samples become 2000 bytes of floats.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log.Errorf("{}: the WAV samples could not be converted ({})", name, SDL_GetError());
    return nullptr;
  }
  // len_cvt is set by the conversion, so without one the original length counts.
  const size_t count = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
  // An incomplete last frame is cut off: 7 floats in stereo leave 6.
  d->samples.resize(count - count % static_cast<size_t>(channels));
  std::memcpy(d->samples.data(), work.data(), d->samples.size() * sizeof(float));
  d->channels = channels;
  if (channels > 2) MixDownToMono(*d, channels);
  return d;
}

std::shared_ptr<SoundData> DecodeVorbis(std::string_view bytes, std::string_view name, Log& log) {
  int channels = 0;
  int rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &channels, &rate, &out);
  // The decoder allocates out with malloc, hence free here and below; freeing null does nothing.
  if (frames < 0 || !out || channels < 1 || rate <= 0) {
    std::free(out);
    log.Errorf("{}: bad Ogg Vorbis data", name);
    return nullptr;
  }
  auto d = std::make_shared<SoundData>();
  d->rate = rate;
  d->channels = channels;
  // The decoder counts samples per channel, so the total is frames times channels.
  d->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // -32768 maps to exactly -1, and 32767 to just under 1.
  for (size_t i = 0; i < d->samples.size(); ++i) d->samples[i] = out[i] / 32768.0f;
  std::free(out);
  if (channels > 2) MixDownToMono(*d, channels);
  return d;
}

}  // namespace

std::shared_ptr<const SoundData> DecodeSound(std::string_view bytes, std::string_view name, Log& log) {
  // Both decoders take the length as an int, so a larger size must be refused before the casts.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    log.Errorf("{}: too large for a sound file", name);
    return nullptr;
  }
  std::shared_ptr<SoundData> d;
  if (StartsWith(bytes, "RIFF") || StartsWith(bytes, "RIFX")) {
    d = DecodeWav(bytes, name, log);
  } else if (StartsWith(bytes, "OggS")) {
    d = DecodeVorbis(bytes, name, log);
  } else {
    log.Errorf("{}: not a WAV or Ogg Vorbis sound", name);
    return nullptr;
  }
  // A null d was already logged by its decoder.
  if (d && d->frames() == 0) {
    log.Errorf("{}: the sound has no samples", name);
    return nullptr;
  }
  return d;
}

std::shared_ptr<const SoundData> LoadSoundFile(const std::filesystem::path& file, Log& log) {
  auto bytes = ReadFile(file);
  if (!bytes) {
    log.Errorf("{}: can't read the sound file", file.string());
    return nullptr;
  }
  return DecodeSound(*bytes, file.string(), log);
}

}  // namespace engine
