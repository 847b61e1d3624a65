/*
 * Packs a whole buffer into one zlib stream, or unpacks one, entirely in memory and with no state
 * kept between calls. Decompression passes its output through a fixed 16 KiB chunk, so the size
 * cap is tested while the data arrives and not after it has all been stored.
 */
#include "platform/codec/zlib_stream.hpp"

#include <zlib.h>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

std::string ZlibCompress(std::string_view bytes) {
  // The bound is the worst case for this input length; compress2 then writes the real length back
  // into size, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                           Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw CodecError(std::string("zlib compress failed: ") + zError(rc));
  out.resize(size);
  return out;
}

std::string ZlibDecompress(std::string_view stream, size_t maxOutput) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw CodecError("zlib inflate could not start");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  zs.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - zs.avail_out);
    if (out.size() > maxOutput) {
      inflateEnd(&zs);
      throw CodecError("inflated data larger than " + std::to_string(maxOutput) + " bytes");
    }
    // A full chunk may mean more output is pending even with no input left, so only a chunk with
    // room to spare proves truncation.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_BUF_ERROR;  // input ran out before the stream ended
      break;
    }
  }
  // Read before inflateEnd tears the stream down.
  const size_t left = zs.avail_in;
  const char* msg = zs.msg;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END)
    throw CodecError(std::string("zlib inflate failed: ") + (msg ? msg : zError(rc == Z_BUF_ERROR ? Z_DATA_ERROR : rc)));
  if (left != 0) throw CodecError("bytes after the end of the zlib stream");
  return out;
}

}  // namespace gf::codec
