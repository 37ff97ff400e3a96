// One file of the texture cache: JPEG-2000 source to DDS or bitmap.
#include "desktop/display/texture_cache/texture_conversion.h"

#include "desktop/display/texture_cache/image_codec_table.h"
#include "platform/image/dds.h"
#include "platform/image/dxt.h"
#include "platform/image/mipmap.h"
#include "platform/image/normal_map.h"
#include "platform/image/resize.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <system_error>
#include <vector>

namespace lumivane {

namespace {

using platform::image::Image;
using platform::image::PixelFormat;
using platform::image::TextureImage;

constexpr float kBumpAmplitude = 10.0f;
constexpr int kSmallestCacheSide = 8;

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
    std::filesystem::path result = path;
    result.replace_extension(extension);
    return result;
}

// Whether `cancel` is set, saying so.
bool Stopped(const std::atomic<bool>* cancel, const std::filesystem::path& texFile,
             std::string* error) {
    if (!cancel || !cancel->load()) return false;
    Fail(error, texFile.string() + ": stopped before its texture was made");
    return true;
}

bool IsPowerOfTwo(int side) {
    return side > 0 && (side & (side - 1)) == 0;
}

// Removes a file, answering whether it is gone.
bool RemoveFile(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::remove(path, code);
    if (!code) return true;
    return Fail(error, "cannot delete " + path.string() + ": " + code.message());
}

// Once the output is written: the Targa and the source go, the first
// failure to delete being the one said. The Targa first: ended between
// the two, the program leaves the source, which its next start converts
// again, where the other order would leave a picture-sized Targa that no
// start ever takes away.
bool RemoveTargaAndSource(const std::filesystem::path& texFile,
                          const std::filesystem::path& tgaFile, std::string* error) {
    std::string ignored;
    const bool tgaGone = RemoveFile(tgaFile, error);
    const bool texGone = RemoveFile(texFile, tgaGone ? error : &ignored);
    return tgaGone && texGone;
}

// The whole of a descriptor's file, `size` bytes as it said (less when
// the file has shrunk since).
bool ReadDescriptor(int fd, uint64_t size, std::vector<uint8_t>& out) {
    out.resize(size_t(size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += size_t(n);
    }
    out.resize(got);
    return true;
}

bool WriteDescriptor(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(size_t(n));
    }
    return true;
}

// An error's words without a translation, which would open the message
// catalogues: the decoder may not open files where it says this.
std::string ErrorWords(int code) {
    const char* words = strerrordesc_np(code);
    return words ? words : "error " + std::to_string(code);
}

} // namespace

bool IsBumpTextureName(std::string_view fileName) {
    for (const char* mark : {"_bump", "_BUMP", "_Bump"})
        if (fileName.find(mark) != std::string_view::npos) return true;
    return false;
}

int CacheMipCount(int width, int height) {
    int count = 1;
    for (int side = std::min(width, height); side > kSmallestCacheSide; side /= 2)
        ++count;
    return count;
}

Image NormalMapFromRed(const Image& bgra, float amplitude, const std::atomic<bool>* cancel) {
    const size_t width = size_t(bgra.width), count = width * size_t(bgra.height);
    const size_t pixelsBetweenLooks = width * 64;
    const auto heightAt = [&](size_t i) {
        return float(bgra.pixels[i * 4 + 2]) / 255.0f * amplitude;
    };
    Image out = platform::image::MakeImage(PixelFormat::R5G6B5, bgra.width, bgra.height);
    for (size_t i = 0; i < count; ++i) {
        if (i % pixelsBetweenLooks == 0 && cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const float here = heightAt(i);
        const float right = (i + 1) % width != 0 ? heightAt(i + 1) : here;
        const float below = i + width < count ? heightAt(i + width) : here;
        const platform::image::SurfaceNormal normal =
            platform::image::NormalFromHeights(here, right, below);
        const unsigned r = platform::image::NormalComponentToByte(normal.x) >> 3;
        const unsigned g = platform::image::NormalComponentToByte(normal.y) >> 2;
        const unsigned b = platform::image::NormalComponentToByte(normal.z) >> 3;
        const unsigned word = r << 11 | g << 5 | b;
        out.pixels[i * 2] = uint8_t(word);
        out.pixels[i * 2 + 1] = uint8_t(word >> 8);
    }
    return out;
}

TextureImage MakeCacheTexture(const Image& source, bool bump, const std::atomic<bool>* cancel) {
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    const bool alpha = source.format == PixelFormat::A8R8G8B8;
    Image level = IsPowerOfTwo(source.width) && IsPowerOfTwo(source.height)
                      ? source
                      : platform::image::StretchToPowerOfTwo(source, cancel);
    if (level.Empty() || cancelled()) return {};
    const int count = CacheMipCount(level.width, level.height);

    TextureImage texture;
    texture.format = bump && !alpha ? PixelFormat::R5G6B5
                     : alpha        ? PixelFormat::DXT3
                                    : PixelFormat::DXT1;
    texture.width = level.width;
    texture.height = level.height;
    texture.mipCount = count;
    platform::image::DxtEffort effort;
    effort.cancel = cancel;
    // Level by level, each halved from the one above before that is
    // converted, so that only two of the chain's pictures are held at once.
    for (int m = 0; m < count; ++m) {
        Image below = m + 1 < count ? platform::image::HalveImage(level, cancel) : Image();
        if (cancelled()) return {};
        if (texture.format == PixelFormat::R5G6B5) {
            texture.levels.push_back(NormalMapFromRed(level, kBumpAmplitude, cancel));
        } else {
            Image compressed;
            if (!platform::image::CompressDxt(level, texture.format, compressed, effort)) return {};
            texture.levels.push_back(std::move(compressed));
        }
        level = std::move(below);
    }
    if (cancelled()) return {};
    return texture;
}

std::filesystem::path TargaBeside(const std::filesystem::path& texFile) {
    return WithExtension(texFile, ".tga");
}

SourceOutcome DecodeSourceToTarga(const ImageCodecTable& codecs,
                                  const std::filesystem::path& texFile, std::string* error) {
    const int source = open(texFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        Fail(error, "cannot open " + texFile.string() + ": " + ErrorWords(errno));
        return SourceOutcome::Failed;
    }
    const std::filesystem::path tgaFile = TargaBeside(texFile);
    const int targa = open(tgaFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (targa < 0) {
        Fail(error, "cannot create " + tgaFile.string() + ": " + ErrorWords(errno));
        close(source);
        return SourceOutcome::Failed;
    }
    const SourceOutcome outcome = DecodeOpenSource(codecs, texFile, source, targa, error);
    close(source);
    const bool written = close(targa) == 0;
    if (outcome == SourceOutcome::Decoded && written) return outcome;
    if (outcome == SourceOutcome::Decoded)
        Fail(error, "cannot write " + tgaFile.string() + ": " + ErrorWords(errno));
    std::string ignored;
    RemoveFile(tgaFile, &ignored);
    return outcome == SourceOutcome::Decoded ? SourceOutcome::Failed : outcome;
}

SourceOutcome DecodeOpenSource(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                               int source, int targa, std::string* error) {
    // Its length from its end (the C library's fstat looks the descriptor
    // up as a path, a call the filter does not allow).
    const off_t size = lseek(source, 0, SEEK_END);
    std::vector<uint8_t> bytes;
    if (size < 0 || lseek(source, 0, SEEK_SET) != 0) {
        Fail(error, "cannot read " + texFile.string() + ": " + ErrorWords(errno));
        return SourceOutcome::Failed;
    }
    if (ImageCodecTable::RefuseOversizedFile(texFile, uint64_t(size), error))
        return SourceOutcome::Refused;
    if (!ReadDescriptor(source, uint64_t(size), bytes)) {
        Fail(error, "cannot read " + texFile.string() + ": " + ErrorWords(errno));
        return SourceOutcome::Failed;
    }
    Image decoded;
    bool refused = false, outOfMemory = false;
    if (!codecs.DecodeBytes(bytes, texFile, "jp2", decoded, error, &refused, &outOfMemory))
        return refused       ? SourceOutcome::Refused
               : outOfMemory ? SourceOutcome::OutOfMemory
                             : SourceOutcome::Failed;
    bytes = {};
    const std::filesystem::path tgaFile = TargaBeside(texFile);
    std::vector<uint8_t> written;
    if (!codecs.EncodeBytes(decoded, "tga", tgaFile, written, error)) return SourceOutcome::Failed;
    if (!WriteDescriptor(targa, written)) {
        Fail(error, "cannot write " + tgaFile.string() + ": " + ErrorWords(errno));
        return SourceOutcome::Failed;
    }
    return SourceOutcome::Decoded;
}

bool FinishTexture(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                   std::string* error, const std::atomic<bool>* cancel) {
    const std::filesystem::path tgaFile = TargaBeside(texFile);
    std::string ignored;
    // The DDS is made from the Targa as written, as it always was.
    Image fromTarga;
    if (!codecs.DecodeFile(tgaFile, "tga", fromTarga, error) || Stopped(cancel, texFile, error)) {
        RemoveFile(tgaFile, &ignored);
        return false;
    }
    const bool bump =
        fromTarga.format == PixelFormat::X8R8G8B8 && IsBumpTextureName(texFile.filename().string());
    const TextureImage texture = MakeCacheTexture(fromTarga, bump, cancel);
    fromTarga = Image();
    if (texture.levels.empty()) {
        RemoveFile(tgaFile, &ignored);
        if (!Stopped(cancel, texFile, error))
            Fail(error, texFile.string() + ": the texture cannot be made");
        return false;
    }
    if (!platform::image::WriteDdsFile(WithExtension(texFile, ".dds"), texture, error)) {
        RemoveFile(tgaFile, &ignored);
        return false;
    }
    return RemoveTargaAndSource(texFile, tgaFile, error);
}

bool FinishLoadScreen(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                      std::string* error) {
    const std::filesystem::path tgaFile = TargaBeside(texFile);
    std::string ignored;
    Image picture;
    const bool written = codecs.DecodeFile(tgaFile, "tga", picture, error) &&
                         codecs.EncodeFile(WithExtension(texFile, ".bmp"), "", picture, error);
    if (!written) {
        RemoveFile(tgaFile, &ignored);
        return false;
    }
    return RemoveTargaAndSource(texFile, tgaFile, error);
}

bool ConvertTexture(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                    std::string* error, bool* refused) {
    const SourceOutcome outcome = DecodeSourceToTarga(codecs, texFile, error);
    if (refused) *refused = outcome == SourceOutcome::Refused;
    return outcome == SourceOutcome::Decoded && FinishTexture(codecs, texFile, error);
}

bool ConvertLoadScreen(const ImageCodecTable& codecs, const std::filesystem::path& texFile,
                       std::string* error, bool* refused) {
    const SourceOutcome outcome = DecodeSourceToTarga(codecs, texFile, error);
    if (refused) *refused = outcome == SourceOutcome::Refused;
    return outcome == SourceOutcome::Decoded && FinishLoadScreen(codecs, texFile, error);
}

} // namespace lumivane
