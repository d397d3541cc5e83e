#include "Lz.h"

#include "core/Text.h"

#include <QFile>
#include <QFileInfo>

#include <mspack.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::install {

namespace {

// libmspack reads and writes through this: the "file name" it hands to
// open() is one of our descriptors, so that the expansion writes into the
// temporary file made for it and nothing is opened by name.
struct Descriptor {
    int Fd = -1;
    std::int64_t Written = 0;
};

struct DescriptorFile {
    Descriptor* Of = nullptr;
    off_t Offset = 0;
};

mspack_file* DescriptorOpen(mspack_system*, const char* name, int) {
    auto* d = reinterpret_cast<Descriptor*>(const_cast<char*>(name));
    if (!d || d->Fd < 0)
        return nullptr;
    return reinterpret_cast<mspack_file*>(new (std::nothrow) DescriptorFile{d, 0});
}

void DescriptorClose(mspack_file* file) {
    delete reinterpret_cast<DescriptorFile*>(file);
}

int DescriptorRead(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    if (bytes < 0)
        return -1;
    const ssize_t n = ::pread(f->Of->Fd, buffer, static_cast<std::size_t>(bytes), f->Offset);
    if (n < 0)
        return -1;
    f->Offset += n;
    return static_cast<int>(n);
}

int DescriptorWrite(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    if (bytes < 0)
        return -1;
    const char* p = static_cast<const char*>(buffer);
    std::size_t left = static_cast<std::size_t>(bytes);
    while (left > 0) {
        const ssize_t n = ::pwrite(f->Of->Fd, p, left, f->Offset);
        if (n <= 0)
            return -1;
        p += n;
        left -= static_cast<std::size_t>(n);
        f->Offset += n;
        f->Of->Written += n;
    }
    return bytes;
}

int DescriptorSeek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    off_t base = 0;
    if (mode == MSPACK_SYS_SEEK_CUR) {
        base = f->Offset;
    } else if (mode == MSPACK_SYS_SEEK_END) {
        struct stat st {};
        if (::fstat(f->Of->Fd, &st) != 0)
            return -1;
        base = st.st_size;
    } else if (mode != MSPACK_SYS_SEEK_START) {
        return -1;
    }
    if (base + offset < 0)
        return -1;
    f->Offset = base + offset;
    return 0;
}

off_t DescriptorTell(mspack_file* file) {
    return reinterpret_cast<DescriptorFile*>(file)->Offset;
}

void DescriptorMessage(mspack_file*, const char*, ...) {}

void* DescriptorAlloc(mspack_system*, std::size_t bytes) {
    return std::malloc(bytes);
}

void DescriptorFree(void* p) {
    std::free(p);
}

void DescriptorCopy(void* from, void* to, std::size_t bytes) {
    std::memmove(to, from, bytes);
}

mspack_system DescriptorSystem = {DescriptorOpen,  DescriptorClose,   DescriptorRead,
                                  DescriptorWrite, DescriptorSeek,    DescriptorTell,
                                  DescriptorMessage, DescriptorAlloc, DescriptorFree,
                                  DescriptorCopy,  nullptr};

struct SzddDecompressor {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(&DescriptorSystem);
    ~SzddDecompressor() {
        if (d)
            mspack_destroy_szdd_decompressor(d);
    }
};

char* AsName(Descriptor& d) {
    return reinterpret_cast<char*>(&d);
}

struct FdCloser {
    int Fd = -1;
    ~FdCloser() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

bool IsSzdd(int fd) {
    char head[8];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, "SZDD\x88\xf0\x27\x33", sizeof head) == 0;
}

// What the name rule needs of a file: none when it cannot be read, else
// whether it is compressed and the last character its header stores.
struct Expansion {
    bool Compressed = false;
    char Missing = 0;
};

std::optional<Expansion> ExpansionOf(const QString& hostPath) {
    FdCloser in{::open(hostPath.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC)};
    if (in.Fd < 0)
        return std::nullopt;
    if (!IsSzdd(in.Fd))
        return Expansion{};
    SzddDecompressor szdd;
    if (!szdd.d)
        return std::nullopt;
    Descriptor source{in.Fd};
    msszddd_header* header = szdd.d->open(szdd.d, AsName(source));
    if (!header)
        return std::nullopt;
    const Expansion e{true, header->missing_char};
    szdd.d->close(szdd.d, header);
    return e;
}

// The mode bits a new file gets from the process's umask.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine().trimmed();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

unsigned InstalledMode(unsigned sourceMode, unsigned umask) {
    // As a new file or program is made: 0666, or 0777 when the source is
    // executable by anyone, less the umask.  The owner may always read and
    // replace what was installed.
    const unsigned full = (sourceMode & 0111) ? 0777 : 0666;
    return (full & ~umask & 0777) | S_IRUSR | S_IWUSR;
}

std::optional<std::string> GetExpandedName(const QString& hostPath, const std::string& name) {
    const auto e = ExpansionOf(hostPath);
    if (!e)
        return std::nullopt;
    std::string expanded = name;
    // "SETUP.EX_" with a stored 'E' becomes "SETUP.EXE"; with nothing stored it becomes
    // "SETUP.EX".
    if (e->Compressed && !expanded.empty() && expanded.back() == '_') {
        if (e->Missing == 0)
            expanded.pop_back();
        else
            expanded.back() = e->Missing;
    }
    return expanded;
}

std::optional<QString> GetExpandedHostName(const QString& hostPath, const QString& name) {
    const auto e = ExpansionOf(hostPath);
    if (!e)
        return std::nullopt;
    QString expanded = name;
    if (e->Compressed && expanded.endsWith('_')) {
        expanded.chop(1);
        // The header holds a single Windows-1252 byte, so it is converted before it joins a
        // Unicode name.
        if (e->Missing != 0)
            expanded += QString::fromStdString(Cp1252ToUtf8(std::string(1, e->Missing)));
    }
    return expanded;
}

namespace {

// Writes the source's content, expanded when it is compressed, to `out`;
// the bytes written, negative on failure.
std::int64_t CopyContent(int in, int out) {
    Descriptor source{in};
    Descriptor target{out};
    if (IsSzdd(in)) {
        SzddDecompressor szdd;
        if (!szdd.d)
            return -1;
        msszddd_header* header = szdd.d->open(szdd.d, AsName(source));
        if (!header)
            return -1;
        const auto expected = static_cast<std::int64_t>(header->length);
        const int rc = szdd.d->extract(szdd.d, header, AsName(target));
        szdd.d->close(szdd.d, header);
        // The format does not check the length itself: a truncated file
        // expands "successfully" to less.
        return rc == MSPACK_ERR_OK && target.Written == expected ? target.Written : -1;
    }
    DescriptorFile reader{&source, 0};
    DescriptorFile writer{&target, 0};
    auto* from = reinterpret_cast<mspack_file*>(&reader);
    auto* to = reinterpret_cast<mspack_file*>(&writer);
    char buffer[64 * 1024];
    while (true) {
        const int n = DescriptorRead(from, buffer, sizeof buffer);
        if (n < 0)
            return -1;
        if (n == 0)
            return target.Written;
        if (DescriptorWrite(to, buffer, n) != n)
            return -1;
    }
}

} // namespace

std::int64_t LzCopy(const QString& source, const QString& destination) {
    const QByteArray destinationName = destination.toLocal8Bit();
    // A read-only file cannot be opened for writing: it stays as it is.
    struct stat existing {};
    if (::stat(destinationName.constData(), &existing) == 0 && !(existing.st_mode & S_IWUSR))
        return -1;
    FdCloser in{::open(source.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC)};
    struct stat from {};
    if (in.Fd < 0 || ::fstat(in.Fd, &from) != 0 || !S_ISREG(from.st_mode))
        return -1;
    // The copy is made under a fresh name of its own in the destination's
    // directory (never one another user could have placed there before),
    // finished through its descriptor, and renamed over the destination
    // only when complete.  The name is short, so that a destination name
    // of any length the file system allows still has room beside it.
    const QString directory = QFileInfo(destination).absolutePath();
    QByteArray temporary = (directory + QStringLiteral("/.qs-XXXXXX")).toLocal8Bit();
    FdCloser out{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.Fd < 0)
        return -1;
    std::int64_t written = CopyContent(in.Fd, out.Fd);
    // The installed file carries the source's date, so that a second
    // installation from the same disks sees the same file, not a newer one.
    const struct timespec times[2] = {{0, UTIME_NOW}, from.st_mtim};
    if (written >= 0 && (::fchmod(out.Fd, InstalledMode(from.st_mode, CurrentUmask())) != 0 ||
                         ::futimens(out.Fd, times) != 0))
        written = -1;
    const int closed = ::close(out.Fd);
    out.Fd = -1;
    if (closed != 0)
        written = -1;
    if (written < 0 || std::rename(temporary.constData(), destinationName.constData()) != 0) {
        ::unlink(temporary.constData());
        return -1;
    }
    return written;
}

} // namespace orv::install
