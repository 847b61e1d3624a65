// The drawing seam every visible backend implements, in output pixels.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/font_face.hpp"
#include "platform/video/texture.hpp"
#include "platform/video/video_types.hpp"

namespace gf::video {

// What the last frame cost: draws sent to the rasteriser, pixels they covered (after clipping),
// clip changes, and whether anything was drawn at all.
struct FrameStats {
  int draws = 0;
  double pixels = 0;
  int clipChanges = 0;
  bool drawn = false;        // false: the frame equalled the one on screen and was not drawn
  bool layerCached = false;  // the frame's unchanged lower layers came from the cached layer
  bool layerBuilt = false;   // the cached layer was (re)drawn this frame
  int damaged = 0;           // drawn only around this many changed draws (0: drawn whole)
  bool tinted = false;       // a changing dark wash over it was drawn as the cached layer darkened
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Output size in pixels (the drawable, not the window's logical size).
  virtual int outputWidth() const = 0;
  virtual int outputHeight() const = 0;

  virtual void Clear(Rgba color) = 0;

  // A picture file given without its extension: "<base>.svg" rasterised for at least the
  // given pixel size, else "<base>.png". Cached; nothing when neither file loads.
  virtual std::shared_ptr<Texture> Image(const std::string& basePath, int pixelWidth, int pixelHeight) = 0;
  // White text at a pixel size, to be tinted when drawn. Cached; nothing for empty text.
  virtual std::shared_ptr<Texture> Text(FontFace face, int pixelSize, std::string_view utf8) = 0;
  // Width and height in pixels that Text would produce.
  virtual PxPoint MeasureText(FontFace face, int pixelSize, std::string_view utf8) = 0;
  // Line height of a face at a pixel size.
  virtual int LineHeight(FontFace face, int pixelSize) = 0;

  // Part of a texture (src, texture pixels) into dst, turned clockwise by angle degrees about
  // pivot (relative to dst's corner), mirrored as asked, tinted.
  virtual void DrawImage(const Texture& texture, const PxRect& src, const PxRect& dst, float angle, PxPoint pivot,
                         bool flipX, bool flipY, Rgba tint) = 0;
  // Textured triangles (three vertices each); a null texture draws flat colour.
  virtual void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) = 0;
  virtual void FillRect(const PxRect& rect, Rgba color) = 0;

  // Clips later drawing to a rectangle; null clears the clip.
  virtual void SetClip(const PxRect* rect) = 0;

  // Frame bracketing, so caches can let go of pictures no longer drawn. Drawing between the
  // two may be recorded and done at EndFrame, which says whether the output changed (and so
  // needs presenting); a frame equal to the one on screen is not drawn again.
  virtual void BeginFrame() = 0;
  virtual bool EndFrame() = 0;
  // The output lost its pixels (resized, uncovered): the next frame is drawn whatever it holds.
  virtual void Invalidate() {}
  virtual FrameStats lastFrameStats() const { return {}; }

  // Writes the last finished frame as a PNG.
  virtual bool SaveLastFrame(const std::string& pngPath) = 0;
};

}  // namespace gf::video
