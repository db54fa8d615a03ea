/*
 * Gives each process at most one OS lock per data folder's session subfolder. The constructor
 * calls acquire, which either joins a Shared lock already registered for the folder's canonical
 * path or opens the lock file, locks it without waiting (up to four tries) and writes this
 * process's id into it. FolderLocks of one folder share the Shared object through shared_ptr, and
 * the registry holds only weak_ptrs to it. When the last holder is destroyed, the Shared
 * destructor closes the handle or descriptor and the lock is released. retry and stillHeld check
 * that the locked file is still the one under the name; holderOf probes a folder without taking
 * it. Every registry access happens under g_mutex.
 */
#include "data/engine/FolderLock.h"
#include "data/engine/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace eng {

// The lock this process holds on one folder, shared by every FolderLock of that folder.
struct FolderLock::Shared {
#ifdef Q_OS_WIN
    // Owned by this object; INVALID_HANDLE_VALUE or -1 means nothing is open.
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
    ~Shared()
    {
#ifdef Q_OS_WIN
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
#else
        if (fd >= 0)
            ::close(fd);   // releases the flock
#endif
    }
};

namespace {

// Serializes registry access and the resets of shared_ that can run the Shared destructor.
QMutex g_mutex;
QHash<QString, std::weak_ptr<FolderLock::Shared>> &registry()
{
    // Weak entries do not keep a lock alive: once every holder is gone, lock() yields null and
    // acquire replaces the entry.
    static QHash<QString, std::weak_ptr<FolderLock::Shared>> r;
    return r;
}

QString lockFolder(const QString &dataFolder) { return QDir(dataFolder).filePath(kSessionFolder); }

// The registry's key: the session folder as the file system names it (links resolved).
QString keyOf(const QString &sessionFolder)
{
    // canonicalFilePath is empty for a path that does not exist, hence the cleaned absolute path
    // as fallback.
    const QString canonical = QFileInfo(sessionFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(sessionFolder).absolutePath()) : canonical;
}

qint64 parsePid(const QByteArray &text)
{
    bool ok = false;
    // Reads only the first line: "1234\n" gives 1234; text that is not a number, or a value of 0
    // or less, gives 0.
    const qint64 pid = text.trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

#ifdef Q_OS_WIN
std::wstring native(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

qint64 readPid(const QString &path)
{
    // Read access only, which the holder's FILE_SHARE_READ permits, so the pid can be read while
    // the file is locked.
    HANDLE h = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    char buffer[64] = {};
    DWORD got = 0;
    // At most 63 bytes are read into the zeroed buffer.
    ReadFile(h, buffer, sizeof buffer - 1, &got, nullptr);
    CloseHandle(h);
    return parsePid(QByteArray(buffer, int(got)));
}
#else
qint64 readPid(int fd)
{
    char buffer[64] = {};
    // pread reads from offset 0 without moving the descriptor's file offset.
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    return got > 0 ? parsePid(QByteArray(buffer, int(got))) : 0;
}

bool sameFile(int fd, const QString &path)
{
    struct stat a {}, b {};
    // Equal device and inode numbers mean the open descriptor is still the file under path; a
    // deleted, replaced or missing path gives false.
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
#endif

} // namespace

FolderLock::FolderLock(const QString &dataFolder) : folder_(dataFolder)
{
    path_ = QDir(lockFolder(dataFolder)).filePath(kProgramLockFile);
    acquire();
}

FolderLock::~FolderLock()
{
    // Under the mutex because this reset may close the lock while another thread is in acquire.
    QMutexLocker guard(&g_mutex);
    shared_.reset();
}

FolderLock::State FolderLock::retry()
{
    if (state_ == State::Held && stillHeld())
        return state_;
    if (state_ == State::Held) {
        // The file held is no longer under the name: the one there now is locked afresh.
        QMutexLocker guard(&g_mutex);
        // Removing the entry stops acquire from rejoining the stale lock, and the reset closes it
        // if this was its last holder.
        registry().remove(keyOf(lockFolder(folder_)));
        shared_.reset();
    }
    acquire();
    return state_;
}

void FolderLock::acquire()
{
    QMutexLocker guard(&g_mutex);
    // Every early return below leaves the state at Unavailable.
    state_ = State::Unavailable;
    holderPid_ = 0;
    const QString dir = lockFolder(folder_);
    if (!QDir().mkpath(dir))
        return;
    const QString key = keyOf(dir);
    // Another FolderLock of this process already holds the folder, so this one shares that lock.
    if (std::shared_ptr<Shared> mine = registry().value(key).lock()) {
        shared_ = mine;
        state_ = State::Held;
        return;
    }
    auto shared = std::make_shared<Shared>();
    // One line with the pid, the form parsePid reads back.
    const QByteArray pidText = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // A program that is just taking or probing the lock holds it for an instant: a few tries
    // before the folder is called busy.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0)
            QThread::msleep(50);
#ifdef Q_OS_WIN
        // Sharing reads only means no other process can open the file for writing while this
        // handle is open; OPEN_ALWAYS creates the file when it is absent.
        HANDLE h = CreateFileW(native(path_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            // Only a sharing or lock violation means another holder; any other failure leaves the
            // folder Unavailable.
            if (err != ERROR_SHARING_VIOLATION && err != ERROR_LOCK_VIOLATION)
                return;
            state_ = State::Busy;
            holderPid_ = readPid(path_);
            continue;
        }
        // The handle opens at offset 0, so this empties the file before the pid is written.
        SetEndOfFile(h);
        DWORD written = 0;
        WriteFile(h, pidText.constData(), DWORD(pidText.size()), &written, nullptr);
        FlushFileBuffers(h);
        shared->handle = h;
#else
        const QByteArray name = QFile::encodeName(path_);
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // A lock file made by another user (root, say): locking needs no write access.
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            return;
        // Exclusive and non-blocking: EWOULDBLOCK means another process holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                state_ = State::Busy;
                holderPid_ = readPid(fd);
            }
            ::close(fd);
            if (err != EWOULDBLOCK)
                return;
            continue;
        }
        // The file locked must still be the one under the name (never deleted by us, but a
        // person may have): otherwise lock the one that is there now.
        if (!sameFile(fd, path_)) {
            ::close(fd);
            // Reset so that, should the tries run out, a stale Busy from an earlier try is not
            // reported.
            state_ = State::Unavailable;
            continue;
        }
        // Only a writable descriptor gets the pid; after a short write the file is emptied again
        // so no partial number stays.
        if (writable && ::ftruncate(fd, 0) == 0) {
            if (::pwrite(fd, pidText.constData(), size_t(pidText.size()), 0) != pidText.size())
                (void)::ftruncate(fd, 0);
        }
        shared->fd = fd;
#endif
        shared_ = shared;
        // Registered so that later FolderLocks of this folder in this process share it.
        registry().insert(key, shared);
        state_ = State::Held;
        holderPid_ = QCoreApplication::applicationPid();
        return;
    }
}

bool FolderLock::stillHeld() const
{
    if (state_ != State::Held || !shared_)
        return false;
#ifdef Q_OS_WIN
    // On Windows only the name's existence is checked.
    return QFileInfo::exists(path_);
#else
    return sameFile(shared_->fd, path_);
#endif
}

qint64 FolderLock::holderOf(const QString &dataFolder)
{
    const QString dir = lockFolder(dataFolder);
    const QString path = QDir(dir).filePath(kProgramLockFile);
    // No lock file means nobody has ever locked this folder.
    if (!QFileInfo::exists(path))
        return 0;
    {
        // This process, unless the file it holds is no longer the one under the name.
        QMutexLocker guard(&g_mutex);
        if (const std::shared_ptr<Shared> mine = registry().value(keyOf(dir)).lock()) {
#ifdef Q_OS_WIN
            // On Windows any live lock of this process counts as holding the folder.
            return -1;
#else
            if (sameFile(mine->fd, path))
                return -1;
#endif
        }
    }
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opening for writing fails while another process holds the unshared handle, so success means
    // nobody holds it; any failure is treated as held.
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return 0;
    }
    const qint64 pid = readPid(path);
    return pid > 0 ? pid : -2;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 result = 0;
    // A shared lock can only be taken when nobody holds the exclusive one, and it is dropped at
    // once. Errors other than EWOULDBLOCK leave the result at 0.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
    } else if (errno == EWOULDBLOCK) {
        const qint64 pid = readPid(fd);
        result = pid > 0 ? pid : -2;
    }
    ::close(fd);
    return result;
#endif
}

} // namespace eng
