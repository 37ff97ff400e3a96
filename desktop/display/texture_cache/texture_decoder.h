// Each installed source is decoded by a program of its own, in a process of
// its own held to hard limits on memory and processor time: the checks
// before the decoder refuse what they can foresee, the limits bound what
// they cannot. Its command line is
//
//     lumivane-texture-decoder MEMORY-BYTES SOURCE
//
// where MEMORY-BYTES is the address space it may take beyond what it holds
// once started (its first act sets that limit on itself), and the program
// that starts it sets its processor time, the largest file it may write
// and the time it may sleep (DecoderLimits). It opens SOURCE ("x.tex") and
// creates the file its picture goes to, the Targa's temporary name beside
// it (DecoderTargaFile); from then on a system-call filter holds it to
// memory, threads of its own and those two descriptors (and its standard
// output and error) before it reads the first byte of the source. The
// program that started it puts the written Targa in its place ("x.tga"),
// or removes it. When it cannot decode, it says why on its standard output
// and ends with one of the codes below. Its standard output and error are
// read by the program that started it, never shown as they are.
#pragma once

#include "desktop/display/texture_cache/tga_codec.h"
#include "platform/image/image.h"
#include "platform/process/limited_child.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace lumivane {

inline constexpr const char* kTextureDecoderName = "lumivane-texture-decoder";

// Its ends, besides 0 (the Targa is written).
inline constexpr int kDecoderUsage = 2;
inline constexpr int kDecoderRefused = 10;     // the source's bytes do not decode
inline constexpr int kDecoderFailed = 11;      // not the source's fault (unreadable, unwritable)
inline constexpr int kDecoderOutOfMemory = 12; // its memory ran out
// Plus the signal's number: a signal that tells a fault (SIGSEGV, ...) or
// the end of its processor time was sent to it by another process. Its
// own faults end it by the signal itself.
inline constexpr int kDecoderEndedFromOutside = 64;

// The limits. The dearest real source in time, a 4096 x 4096 picture of
// noise in four 16-bit components stored losslessly (144 MB), has its
// decoder hold 0.62 GB at most (0.77 GB of address space on eight threads)
// and take 18 s of processor time; sources of 8192 pixels a side, read at
// half size, up to 0.83 GB (0.98 GB) and 11 s; the dearest in memory, a
// 4096 x 4096 picture in four components in code blocks of 8 x 8 in
// precincts of 32 x 32 (the most blocks and precincts the checks let
// through), 1.23 GB (1.16 GB of address space at least) and 7 s. These
// leave room for a slower machine, a busy one and more processors.
inline constexpr uint64_t kDecoderMemoryBytes = uint64_t(2048) << 20;
inline constexpr uint32_t kDecoderCpuSeconds = 120;
// The one file it writes is the Targa of a picture of at most
// kMaxImagePixels, at 32 bits.
inline constexpr uint64_t kDecoderTargaBytes =
    TgaCodec::kHeaderSize + uint64_t(platform::image::kMaxImagePixels) * 4;
// A decoder never waits for anything but a processor, the disk and its
// own threads: one that has slept this long in all, with no work done, is
// waiting for what never comes (platform::SleepWatch), and is ended. A
// real decode sleeps a few milliseconds at most, however busy the machine.
inline constexpr uint32_t kDecoderSleepSeconds = 10;

// Where the decoder is and what it may take.
struct TextureDecoder {
    std::filesystem::path program;
    uint64_t memoryBytes = kDecoderMemoryBytes;
    uint32_t cpuSeconds = kDecoderCpuSeconds;
    uint32_t sleepSeconds = kDecoderSleepSeconds;
};

// The limits its process is started under.
platform::ChildLimits DecoderLimits(const TextureDecoder& decoder);

// The decoder program beside the running one.
TextureDecoder InstalledTextureDecoder();

// Where the decoder with the id `decoder` writes the picture of
// `texFile`: "x.tga.tmp<decoder>-0", a name that the sweep of a dead
// writer's files (platform::RemoveAbandonedTempFiles) knows.
std::filesystem::path DecoderTargaFile(const std::filesystem::path& texFile, pid_t decoder);

// What became of a source sent to the decoder.
enum class ApartOutcome {
    Decoded,     // the Targa is written
    Refused,     // by its checks, a limit, its crash, a call its filter
                 // forbids or its sleep: remembered
    Failed,      // not the source's fault: tried again at the next start
    CannotStart, // no decoder could be started: not the source's fault
    Stopped,     // by LimitedChild::Stop from another thread
    // By a signal from another process (a person, a log-out, the system
    // short of memory): not the source's fault. The other sources go on,
    // unless the program itself is ending.
    EndedFromOutside,
};

// Decodes `texFile` into the Targa beside it through `child` (one not yet
// started; another thread may stop it meanwhile), and waits for the end.
// Whatever the end, no file of the decoder's is left but a written Targa,
// which this puts in its place.
ApartOutcome DecodeApart(const TextureDecoder& decoder, const std::filesystem::path& texFile,
                         platform::LimitedChild& child, std::string* error = nullptr);

} // namespace lumivane
