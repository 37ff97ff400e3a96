// Running the decoder program on one source and reading its end.
#include "desktop/display/texture_cache/texture_decoder.h"

#include "desktop/display/texture_cache/texture_conversion.h"
#include "platform/binary_io.h"
#include "platform/paths.h"
#include "platform/plain_text.h"
#include "platform/process/limited_child.h"

#include <signal.h>
#include <string.h>

#include <system_error>

namespace lumivane {

namespace {

bool Says(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return true;
}

// The most of the decoder's words said: its own line is far shorter, but
// a report of what went wrong in it may be longer.
constexpr size_t kMostWordsSaid = 2000;

// What the decoder wrote (its own line, and whatever else reached its
// standard output and error), as plain text: a decoder that the source
// made write anything at all writes nothing on the program's terminal.
std::string Words(const std::string& output) {
    return platform::PlainText(output, kMostWordsSaid);
}

// The decoder's words, or `otherwise` when it said nothing.
std::string Said(const std::string& output, const std::string& otherwise) {
    const std::string words = Words(output);
    return words.empty() ? otherwise : words;
}

// A verdict of ours, and the decoder's words after it when it said any.
std::string WithWords(std::string verdict, const std::string& output) {
    const std::string words = Words(output);
    return words.empty() ? verdict : verdict + "; it said: " + words;
}

std::string SignalName(int signal) {
    const char* description = sigdescr_np(signal);
    return "signal " + std::to_string(signal) +
           (description ? std::string(", ") + description : "");
}

ApartOutcome EndedFromOutside(const std::string& file, int signal, std::string* error) {
    Says(error, file + "its decoder was ended from outside (" + SignalName(signal) + ")");
    return ApartOutcome::EndedFromOutside;
}

std::string Seconds(uint32_t count) {
    return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

ApartOutcome ReadEnd(const TextureDecoder& decoder, const std::filesystem::path& texFile,
                     const platform::ChildEnd& end, std::string* error) {
    const std::string file = texFile.string() + ": ";
    // Its source refused for what its decoder did, in our words and then
    // its own.
    const auto refuse = [&](const std::string& why) {
        Says(error, WithWords(file + "its decoder " + why, end.output));
        return ApartOutcome::Refused;
    };
    using platform::ChildEndKind;
    switch (end.kind) {
    case ChildEndKind::Stopped:
        Says(error, file + "its decoding was stopped");
        return ApartOutcome::Stopped;
    case ChildEndKind::OutOfTime:
        return refuse("needed more than " + Seconds(decoder.cpuSeconds) +
                      " of processor time, far more than a real picture needs, and was stopped");
    case ChildEndKind::Asleep:
        return refuse("slept for " + Seconds(decoder.sleepSeconds) +
                      " with no work done, waiting for what never comes, and was stopped");
    case ChildEndKind::Signalled:
        // A call its filter forbids ends it by SIGSYS, a write past the
        // largest picture by SIGXFSZ. A fault or limit signal that another
        // process sends it ends it otherwise (below), so these are its
        // own: its bytes made it do that.
        if (end.signal == SIGSYS)
            return refuse("tried a system call it may not make (" + SignalName(end.signal) + ")");
        if (end.signal == SIGXFSZ)
            return refuse("wrote more than the " + std::to_string(kDecoderTargaBytes) +
                          " bytes of the largest picture and was stopped (" +
                          SignalName(end.signal) + ")");
        if (platform::IsFaultSignal(end.signal))
            return refuse("crashed on it (" + SignalName(end.signal) + ")");
        // Any other came from outside: a person, a log-out, the system
        // short of memory.
        return EndedFromOutside(file, end.signal, error);
    case ChildEndKind::Exited:
        break;
    }
    if (end.exitCode > kDecoderEndedFromOutside && end.exitCode < kDecoderEndedFromOutside + NSIG)
        return EndedFromOutside(file, end.exitCode - kDecoderEndedFromOutside, error);
    switch (end.exitCode) {
    case 0:
        return ApartOutcome::Decoded;
    case kDecoderRefused:
        Says(error, Said(end.output, file + "its decoder refused it"));
        return ApartOutcome::Refused;
    case kDecoderFailed:
        Says(error, Said(end.output, file + "its decoder could not read it or write its picture"));
        return ApartOutcome::Failed;
    case kDecoderOutOfMemory:
        return refuse("needed more than " + std::to_string(decoder.memoryBytes >> 20) +
                      " MB of memory, far more than a real picture needs, and was stopped");
    case kDecoderUsage:
        Says(error, Said(end.output, decoder.program.string() + " does not take its command line"));
        return ApartOutcome::CannotStart;
    default:
        return refuse("ended with status " + std::to_string(end.exitCode) + " without decoding it");
    }
}

} // namespace

TextureDecoder InstalledTextureDecoder() {
    return {platform::ProgramFolder() / kTextureDecoderName};
}

platform::ChildLimits DecoderLimits(const TextureDecoder& decoder) {
    return {decoder.cpuSeconds, kDecoderTargaBytes, decoder.sleepSeconds};
}

std::filesystem::path DecoderTargaFile(const std::filesystem::path& texFile, pid_t decoder) {
    std::filesystem::path file = TargaBeside(texFile);
    file += ".tmp" + std::to_string(decoder) + "-0";
    return file;
}

ApartOutcome DecodeApart(const TextureDecoder& decoder, const std::filesystem::path& texFile,
                         platform::LimitedChild& child, std::string* error) {
    std::string why;
    if (!child.Start(decoder.program, {std::to_string(decoder.memoryBytes), texFile.string()},
                     DecoderLimits(decoder), &why)) {
        Says(error, "the texture decoder cannot be started: " + why);
        return ApartOutcome::CannotStart;
    }
    const std::filesystem::path written = DecoderTargaFile(texFile, child.Pid());
    const platform::ChildEnd end = child.Wait();
    ApartOutcome outcome = ReadEnd(decoder, texFile, end, error);
    // The decoder may not name files: its picture is put in place here.
    const std::filesystem::path tgaFile = TargaBeside(texFile);
    std::error_code failure;
    if (outcome == ApartOutcome::Decoded) {
        std::filesystem::rename(written, tgaFile, failure);
        if (failure) {
            Says(error, texFile.string() +
                            ": its decoder's picture cannot be put in place: " + failure.message());
            outcome = ApartOutcome::Failed;
        }
    }
    // Whatever the end, nothing of the decoder's stays: what it began to
    // write, and what decoders of this source gone with a program before
    // left.
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
    platform::RemoveAbandonedTempFiles(tgaFile);
    if (outcome != ApartOutcome::Decoded) std::filesystem::remove(tgaFile, ignored);
    return outcome;
}

} // namespace lumivane
