// ButtonActionController: the settings panel's music and sound switches, and the support mail.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/component.hpp"

class ButtonActionController : public gf::Component {
 public:
  // Pictures: music off, music on, sound off, sound on.
  std::array<std::string, 4> buttonClickSprite{"art/buttons/music_off", "art/buttons/music_on",
                                               "art/buttons/sound_off", "art/buttons/sound_on"};
  // Show a picture on the music switch and on the sound switch (set by the scene to its images).
  std::function<void(const std::string&)> buttonMusicGame;
  std::function<void(const std::string&)> buttonMusicBackground;
  // Opens the support mail; set by the scene.
  std::function<void()> supportMail;

  void Start() override;

  void ChangeButtonMusic();
  void ChangeButtonBackgroundMusic();
  void ButtonMusicClicked();
  void ButtonBackgroundMusicClicked();
  void SendEmail();

  // The pictures on the two switches now.
  const std::string& musicPicture() const { return musicPicture_; }
  const std::string& soundPicture() const { return soundPicture_; }

 private:
  std::string musicPicture_, soundPicture_;
};
