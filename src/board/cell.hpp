// Cell: one board cell with its layers, its overlay (lock or ice) and the selection marker.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.hpp"

class BoardPicture;

class Cell : public gf::Component {
 public:
  int Type = 0;
  std::vector<std::string> cellsprite;
  std::vector<gf::PrefabRef> CellEffect;
  int x = 0, y = 0;
  bool isEmpty = false;

  gf::Weak<gf::GameObject> overlay;  // the lock or ice picture, while shown
  gf::Weak<gf::GameObject> marker;   // the selection marker, while shown

  void Start() override;

  void playAnimation();     // one hit on the layers
  void RemoveCellEffect();  // one hit on the overlay
  bool checkmap() const;    // no lock above this cell in its column
  void AddMarker(gf::GameObject* m);
  void RemoveMarker();
  // The clip now playing ("redtoblue", "bluetogray", "graytotranf"), empty for none.
  std::string clip() const;

 private:
  void AttachOverlay();
  void Play(const char* clipName);
};
