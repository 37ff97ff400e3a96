// Little-endian readers and writers over memory and files.
#include "platform/binary_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace fs = std::filesystem;

namespace platform {

namespace {

template <typename T> T FromLittle(const uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= U(U(p[i]) << (8 * i));
    return T(v);
}

template <typename T> void ToLittle(T value, uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U v = U(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = uint8_t(v >> (8 * i));
}

std::string SystemError(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

} // namespace

// --- reader ---------------------------------------------------------------

bool BinaryReader::Take(void* out, size_t size) {
    if (failed_ || size > Remaining()) {
        failed_ = true;
        return false;
    }
    if (size && !ReadRaw(out, size)) {
        failed_ = true;
        SeekRaw(position_); // keep the stream where it was
        return false;
    }
    position_ += size;
    return true;
}

#define PLATFORM_READ_INT(Name, Type)                                                              \
    bool BinaryReader::Name(Type& v) {                                                             \
        uint8_t b[sizeof(Type)];                                                                   \
        if (!Take(b, sizeof b)) return false;                                                      \
        v = FromLittle<Type>(b);                                                                   \
        return true;                                                                               \
    }
PLATFORM_READ_INT(ReadU8, uint8_t)
PLATFORM_READ_INT(ReadU16, uint16_t)
PLATFORM_READ_INT(ReadI16, int16_t)
PLATFORM_READ_INT(ReadU32, uint32_t)
PLATFORM_READ_INT(ReadI32, int32_t)
PLATFORM_READ_INT(ReadU64, uint64_t)
PLATFORM_READ_INT(ReadI64, int64_t)
#undef PLATFORM_READ_INT

bool BinaryReader::ReadF32(float& v) {
    uint32_t bits;
    if (!ReadU32(bits)) return false;
    v = std::bit_cast<float>(bits);
    return true;
}

bool BinaryReader::ReadF64(double& v) {
    uint64_t bits;
    if (!ReadU64(bits)) return false;
    v = std::bit_cast<double>(bits);
    return true;
}

bool BinaryReader::ReadBytes(void* out, size_t size) {
    return Take(out, size);
}

bool BinaryReader::ReadBytes(std::vector<uint8_t>& out, size_t size) {
    if (failed_ || size > Remaining()) {
        failed_ = true;
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!Take(bytes.data(), size)) return false;
    out = std::move(bytes);
    return true;
}

bool BinaryReader::ReadString(std::string& out, size_t size) {
    if (failed_ || size > Remaining()) {
        failed_ = true;
        return false;
    }
    std::string text(size, '\0');
    if (!Take(text.data(), size)) return false;
    out = std::move(text);
    return true;
}

bool BinaryReader::ReadFixedString(std::string& out, size_t size) {
    std::string text;
    if (!ReadString(text, size)) return false;
    size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    out = std::move(text);
    return true;
}

bool BinaryReader::ReadCString(std::string& out, size_t maxBytes) {
    const uint64_t start = position_;
    std::string text;
    for (;;) {
        uint8_t c;
        if (text.size() >= maxBytes || !Take(&c, 1)) {
            failed_ = true;
            Seek(start);
            failed_ = true;
            return false;
        }
        if (c == 0) break;
        text += char(c);
    }
    out = std::move(text);
    return true;
}

bool BinaryReader::Skip(uint64_t count) {
    if (failed_ || count > Remaining()) {
        failed_ = true;
        return false;
    }
    return Seek(position_ + count);
}

bool BinaryReader::Seek(uint64_t position) {
    if (position > size_ || !SeekRaw(position)) {
        failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

MemoryReader::MemoryReader(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data)) {
    Restart(data_ ? size : 0);
}

std::span<const uint8_t> MemoryReader::Rest() const {
    return {data_ + Position(), size_t(Remaining())};
}

bool MemoryReader::ReadRaw(void* out, size_t size) {
    std::memcpy(out, data_ + Position(), size);
    return true;
}

bool MemoryReader::SeekRaw(uint64_t) {
    return true;
}

FileReader::~FileReader() {
    Close();
}

bool FileReader::Open(const fs::path& path, std::string* error) {
    Close();
    Restart(0);
    // Non-blocking, so that opening a named pipe cannot wait for a writer;
    // close-on-exec, so that programs started later do not inherit it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = SystemError("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "not a regular file: " + path.string();
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = fdopen(fd, "rb");
    if (!file_) {
        if (error) *error = SystemError("cannot open", path, errno);
        ::close(fd);
        return false;
    }
    Restart(uint64_t(st.st_size));
    return true;
}

void FileReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool FileReader::ReadRaw(void* out, size_t size) {
    // A file that shrank after opening gives a short read: a failure.
    return file_ && std::fread(out, 1, size, file_) == size;
}

bool FileReader::SeekRaw(uint64_t position) {
    return file_ && fseeko(file_, off_t(position), SEEK_SET) == 0;
}

// --- writer ---------------------------------------------------------------

#define PLATFORM_WRITE_INT(Name, Type)                                                             \
    bool BinaryWriter::Name(Type v) {                                                              \
        uint8_t b[sizeof(Type)];                                                                   \
        ToLittle<Type>(v, b);                                                                      \
        return WriteBytes(b, sizeof b);                                                            \
    }
PLATFORM_WRITE_INT(WriteU8, uint8_t)
PLATFORM_WRITE_INT(WriteU16, uint16_t)
PLATFORM_WRITE_INT(WriteI16, int16_t)
PLATFORM_WRITE_INT(WriteU32, uint32_t)
PLATFORM_WRITE_INT(WriteI32, int32_t)
PLATFORM_WRITE_INT(WriteU64, uint64_t)
PLATFORM_WRITE_INT(WriteI64, int64_t)
#undef PLATFORM_WRITE_INT

bool BinaryWriter::WriteF32(float v) {
    return WriteU32(std::bit_cast<uint32_t>(v));
}
bool BinaryWriter::WriteF64(double v) {
    return WriteU64(std::bit_cast<uint64_t>(v));
}

bool BinaryWriter::WriteBytes(const void* data, size_t size) {
    if (failed_) return false;
    if (size && !WriteRaw(data, size)) {
        failed_ = true;
        return false;
    }
    position_ += size;
    return true;
}

bool BinaryWriter::WriteString(std::string_view text) {
    return WriteBytes(text.data(), text.size());
}

bool BinaryWriter::WriteCString(std::string_view text) {
    return WriteString(text) && WriteU8(0);
}

bool BinaryWriter::WriteFixedString(std::string_view text, size_t size) {
    if (size == 0) return Good();
    std::string field(size, '\0');
    // An empty view may carry a null pointer, which memcpy must not see.
    if (!text.empty()) std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
    return WriteBytes(field.data(), size);
}

bool BufferWriter::WriteRaw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), p, p + size);
    return true;
}

bool BufferWriter::PatchU32(uint64_t offset, uint32_t v) {
    if (offset > data_.size() || data_.size() - offset < 4) {
        MarkFailed();
        return false;
    }
    ToLittle<uint32_t>(v, data_.data() + offset);
    return true;
}

FileWriter::~FileWriter() {
    Discard();
}

bool FileWriter::Open(const fs::path& path, std::string* error) {
    Discard();
    target_ = path;
    std::random_device rd;
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
        temp_ = path;
        temp_ += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(rd() % 1000000);
        // Never someone else's file ("x"); not inherited by programs started later ("e").
        file_ = std::fopen(temp_.c_str(), "wbxe");
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) {
        if (error) *error = SystemError("cannot create", path, errno);
        temp_.clear();
        return false;
    }
    return true;
}

bool FileWriter::WriteRaw(const void* data, size_t size) {
    return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool FileWriter::PatchU32(uint64_t offset, uint32_t v) {
    if (!file_ || Failed() || offset > Position() || Position() - offset < 4) {
        MarkFailed();
        return false;
    }
    uint8_t b[4];
    ToLittle<uint32_t>(v, b);
    bool ok = fseeko(file_, off_t(offset), SEEK_SET) == 0 && std::fwrite(b, 1, 4, file_) == 4 &&
              fseeko(file_, off_t(Position()), SEEK_SET) == 0;
    if (!ok) MarkFailed();
    return ok;
}

bool FileWriter::Commit(std::string* error) {
    if (!file_) {
        if (error) *error = "no file is open for writing";
        return false;
    }
    bool ok = Good() && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    int err = errno;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (error) *error = SystemError("cannot write", target_, err ? err : EIO);
        std::remove(temp_.c_str());
    }
    temp_.clear();
    // A writer of this file killed before its commit left its temporary
    // file beside it for good; the file now written makes it worthless.
    if (ok) RemoveAbandonedTempFiles(target_);
    return ok;
}

void FileWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(temp_.c_str());
    }
    temp_.clear();
}

// --- what gone writers left ------------------------------------------------

namespace {

// The pid of a temporary file name "<name>.tmp<pid>-<n>" of the target
// `name`, as FileWriter::Open makes them (decimal numbers, the pid without
// leading zeros); 0 when `file` is not one.
pid_t TempFileWriter(const std::string& file, const std::string& name) {
    const std::string prefix = name + ".tmp";
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) return 0;
    const auto digits = [&](size_t from, size_t to) {
        if (to <= from || to - from > 10) return false;
        for (size_t i = from; i < to; ++i)
            if (file[i] < '0' || file[i] > '9') return false;
        return true;
    };
    const size_t pidAt = prefix.size(), dash = file.find('-', pidAt);
    if (dash == std::string::npos || !digits(pidAt, dash) || !digits(dash + 1, file.size()) ||
        file[pidAt] == '0')
        return 0;
    const unsigned long long pid = std::stoull(file.substr(pidAt, dash - pidAt));
    return pid <= 0x7FFFFFFFull ? pid_t(pid) : 0;
}

// Whether one thread ("/proc/<pid>/task/<tid>/stat") can never run its
// program's code again: a zombie, dead, already in the kernel's exit path
// (PF_EXITING among its flags), or with SIGKILL pending (as every thread of
// a killed process has until it exits: it may finish a system call, never
// return from it). False when that cannot be read.
bool ThreadIsEnding(const fs::path& stat) {
    // Files of /proc say they are empty: read until the end.
    const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    size_t length = 0;
    for (ssize_t n;
         length < sizeof buffer && (n = ::read(fd, buffer + length, sizeof buffer - length)) > 0;)
        length += size_t(n);
    ::close(fd);
    const std::string text(buffer, length);
    // Fields follow the last ')': the command name before it may hold
    // anything. After it: the state (field 3), ..., the flags (field 9),
    // ..., the pending signals (field 31).
    size_t at = text.rfind(')');
    if (at == std::string::npos) return false;
    std::vector<std::string> fields;
    while (fields.size() < 29 && at < text.size()) {
        const size_t from = text.find_first_not_of(' ', at + 1);
        if (from == std::string::npos) break;
        at = std::min(text.find_first_of(" \n", from), text.size());
        fields.push_back(text.substr(from, at - from));
    }
    if (fields.size() < 29 || fields[0].size() != 1) return false;
    const auto number = [](const std::string& field, unsigned long long& value) {
        char* end = nullptr;
        errno = 0;
        value = std::strtoull(field.c_str(), &end, 10);
        return !field.empty() && errno == 0 && *end == '\0';
    };
    constexpr unsigned long long kExiting = 0x4; // PF_EXITING
    unsigned long long flags = 0, pending = 0;
    if (!number(fields[6], flags) || !number(fields[28], pending)) return false;
    return std::strchr("ZXx", fields[0][0]) != nullptr || (flags & kExiting) != 0 ||
           (pending & (1ull << (SIGKILL - 1))) != 0;
}

// Whether the writer `pid` is gone: no such process, or one killed and not
// yet gone, every thread of it ending (ThreadIsEnding), as a killed program
// is while the kernel tears it down and until its parent reaps it. A
// process whose threads cannot all be read counts as living.
bool WriterIsGone(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    bool any = false;
    for (fs::directory_iterator it(tasks, ec), end; !ec && it != end; it.increment(ec)) {
        if (!ThreadIsEnding(it->path() / "stat")) return false;
        any = true;
    }
    return any && !ec;
}

} // namespace

int RemoveAbandonedTempFiles(const fs::path& target) {
    const std::string name = target.filename().string();
    if (name.empty()) return 0;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = TempFileWriter(it->path().filename().string(), name);
        if (pid <= 0 || !WriterIsGone(pid)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        removed += ::unlink(it->path().c_str()) == 0;
    }
    return removed;
}

// --- whole files ----------------------------------------------------------

template <typename Container>
static bool ReadWhole(const fs::path& path, Container& out, std::string* error, uint64_t maxBytes) {
    FileReader reader;
    if (!reader.Open(path, error)) return false;
    if (reader.Size() > maxBytes) {
        if (error)
            *error =
                "file too large (" + std::to_string(reader.Size()) + " bytes): " + path.string();
        return false;
    }
    Container data(size_t(reader.Size()), 0);
    if (!reader.ReadBytes(data.data(), data.size())) {
        if (error) *error = "cannot read " + path.string() + ": read failed";
        return false;
    }
    out = std::move(data);
    return true;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out, std::string* error,
                   uint64_t maxBytes) {
    return ReadWhole(path, out, error, maxBytes);
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::string* error, uint64_t maxBytes) {
    return ReadWhole(path, out, error, maxBytes);
}

bool WriteWholeFile(const fs::path& path, std::span<const uint8_t> data, std::string* error) {
    FileWriter writer;
    if (!writer.Open(path, error)) return false;
    if (!writer.WriteBytes(data.data(), data.size())) {
        std::string ignored;
        writer.Commit(error ? error : &ignored);
        return false;
    }
    return writer.Commit(error);
}

bool WriteWholeFile(const fs::path& path, std::string_view data, std::string* error) {
    return WriteWholeFile(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
        error);
}

} // namespace platform
