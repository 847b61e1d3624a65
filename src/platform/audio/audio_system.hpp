// The audio backend: clips loaded from files, one effects output of overlapping one-shots and one
// music output, each with its own gain.
#pragma once
#include <memory>
#include <string>

namespace gf::audio {

enum class AudioKind { Null, Sdl };

// A loaded sound. Effects are decoded into memory when first played; music streams from its file.
class AudioClip {
 public:
  virtual ~AudioClip() = default;
  const std::string& name() const { return name_; }  // the file's stem: "ClearSound"
  const std::string& path() const { return path_; }

 protected:
  AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

 private:
  std::string name_, path_;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  // Sdl opens the default output device; with none (or when it cannot start) the reason goes in
  // error and the result is empty, so the caller can carry on silent with Null.
  static std::unique_ptr<AudioSystem> Create(AudioKind kind, std::string* error = nullptr);

  // The process-wide backend. Without Install, the first Get() makes a real one whose device
  // opens with the first sound, and which plays on silently (said once on stderr) when the
  // device cannot start.
  static AudioSystem& Get();
  static void Install(std::unique_ptr<AudioSystem> system);
  static bool Installed();

  // Start-up: while held, music asked for on a backend whose device is still closed waits (and
  // counts as playing), so the first frame reaches the screen without waiting for the sound
  // libraries and device; releasing starts it. Effects never wait.
  static void HoldDevice();
  static void ReleaseDevice();
  static bool DeviceHeld();

  virtual AudioKind kind() const = 0;

  // Nothing when the file is missing or not a sound this backend reads (judged by its header for
  // effects: one whose body then fails to decode plays nothing).
  virtual std::shared_ptr<AudioClip> LoadEffect(const std::string& path, std::string* error = nullptr) = 0;
  virtual std::shared_ptr<AudioClip> LoadMusic(const std::string& path, std::string* error = nullptr) = 0;

  // Plays once on a free voice; plays already sounding go on.
  virtual void PlayEffect(const AudioClip& clip) = 0;
  // 0..1, applied at once to every effect sounding and to later ones.
  virtual void SetEffectsGain(float gain) = 0;

  // Replaces the current track and starts it from the beginning.
  virtual void PlayMusic(const AudioClip& clip, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicGain(float gain) = 0;
  virtual bool musicPlaying() const = 0;
  // Effects sounding right now.
  virtual int effectsPlaying() const = 0;

 protected:
  // The hold ended: start what waited for it.
  virtual void DeviceReleased() {}
};

}  // namespace gf::audio
