/*
 * Converts between PNG data and RGBA pixel buffers. Decode checks the signature, the chunk lengths
 * and then the image size before it allocates any pixels, and Encode checks that the buffer covers
 * the stated size. ReadFile and WriteFile add file access around these two. Failures return false,
 * with a reason if the caller passed an error string, and a failed decode leaves the output image
 * untouched.
 */
#include "engine/gfx/Png.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <png.h>

namespace fw {
namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

bool BufferFits(int width, int height, const std::vector<std::uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    SetError(error, "pixel buffer of " + std::to_string(rgba.size()) + " bytes does not hold " + std::to_string(width) +
                        "x" + std::to_string(height) + " RGBA pixels");
    return false;
  }
  return true;
}

// Shared tail of both decoders once the header is read.
bool FinishRead(png_image& image, PngImage& out, std::string* error) {
  // This must come before the pixel allocation, which at the largest accepted size, 8192 x 8192,
  // already takes 256 MiB.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Png::kMaxSide) ||
      image.height > static_cast<png_uint_32>(Png::kMaxSide)) {
    SetError(error, "unsupported PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height));
    png_image_free(&image);
    return false;
  }
  // PNG_IMAGE_SIZE depends on the format, so the format is set before the buffer is sized.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, std::string("damaged PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

// libpng's simplified API expects a zeroed structure with the version filled in before the first
// call.
png_image EmptyImage() {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  return image;
}

// libpng trusts a chunk's stated length when it allocates for it, so a 60-byte file can ask for
// gigabytes. Every chunk must fit in the bytes actually present.
bool ChunksFit(const std::uint8_t* data, std::size_t size) {
  // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type and
  // checksum, 4 bytes each.
  std::size_t pos = 8;
  while (pos + 12 <= size) {
    const std::uint32_t length = (std::uint32_t{data[pos]} << 24) | (std::uint32_t{data[pos + 1]} << 16) |
                                 (std::uint32_t{data[pos + 2]} << 8) | std::uint32_t{data[pos + 3]};
    // The loop condition guarantees that this subtraction cannot wrap. In a 60-byte file the first
    // chunk may claim at most 60 - 8 - 12 = 40 bytes.
    if (length > size - pos - 12) return false;
    const bool end = data[pos + 4] == 'I' && data[pos + 5] == 'E' && data[pos + 6] == 'N' && data[pos + 7] == 'D';
    pos += 12 + length;
    if (end) return true;
  }
  // Bytes after IEND are ignored, but without an IEND the last chunk must end exactly at the end
  // of the data.
  return pos == size;
}

}  // namespace

bool Png::Decode(const std::uint8_t* data, std::size_t size, PngImage& out, std::string* error) {
  // The size test comes first because png_sig_cmp reads 8 bytes. An empty file read by ReadFile
  // also ends here.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    SetError(error, "not a PNG image");
    return false;
  }
  if (!ChunksFit(data, size)) {
    SetError(error, "not a readable PNG: a chunk claims more bytes than the file holds");
    return false;
  }
  png_image image = EmptyImage();
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    SetError(error, std::string("not a readable PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  return FinishRead(image, out, error);
}

bool Png::ReadFile(const std::filesystem::path& file, PngImage& out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + file.string());
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Decode's reason goes to a local string so that the file path can be put in front of it.
  std::string why;
  if (!Decode(bytes.data(), bytes.size(), out, &why)) {
    SetError(error, file.string() + ": " + why);
    return false;
  }
  return true;
}

bool Png::Encode(int width, int height, const std::vector<std::uint8_t>& rgba, std::vector<std::uint8_t>& out,
                 std::string* error) {
  if (!BufferFits(width, height, rgba, error)) return false;
  png_image image = EmptyImage();
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    SetError(error, std::string("cannot encode PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
    SetError(error, std::string("cannot encode PNG: ") + image.message);
    png_image_free(&image);
    out.clear();
    return false;
  }
  // The writing call stores the number of bytes it produced in size, so the buffer is cut to that.
  out.resize(size);
  return true;
}

bool Png::WriteFile(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string* error) {
  std::vector<std::uint8_t> bytes;
  // Encoding comes before opening the file, so a failed encode does not truncate an existing one.
  if (!Encode(width, height, rgba, bytes, error)) return false;
  std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
  if (!outFile) {
    SetError(error, "cannot write " + file.string());
    return false;
  }
  outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!outFile) {
    SetError(error, "cannot write " + file.string());
    return false;
  }
  return true;
}

}  // namespace fw
