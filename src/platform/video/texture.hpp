// A picture held by a renderer, with its pixel size.
#pragma once

namespace gf::video {

class Texture {
 public:
  virtual ~Texture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace gf::video
