#pragma once
// One program per data folder. The program holds a lock file in the folder's session subfolder
// (Sesiones/Programa.lck) for as long as it runs: an advisory lock of the operating system on
// the open file (flock on POSIX, an unshared handle on Windows), with the holder's process id
// written in the file for the message a second program shows. The system drops the lock when
// the holder ends in any way (SIGKILL, power cut aside: then no one holds it either), so a lock
// file left by a killed program is simply taken over; the file itself is never deleted (deleting
// it would let two programs lock two different files under the same name).
//
// Inside one process every holder of the same folder shares one lock: two data modules of the
// same program on one folder are the same program.
#include <QString>

#include <memory>

namespace eng {

inline const QString kProgramLockFile = QStringLiteral("Programa.lck");

class FolderLock {
public:
    enum class State {
        Held,        // this process holds the folder
        Busy,        // another process holds it (holderPid() names it when it could be read)
        Unavailable  // the lock file cannot be made (a folder nobody may write in): nothing
                     // can be written there either, so nothing is held
    };

    // Tries to take the folder's lock at once (never waits).
    explicit FolderLock(const QString &dataFolder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // The process id written by the holder (0 when unknown).
    qint64 holderPid() const { return holderPid_; }
    // True while this process holds the lock and the lock file is still the one it holds
    // (not deleted or replaced by someone else meanwhile).
    bool stillHeld() const;
    // Tries again when not held (another program may have ended meanwhile).
    State retry();

    QString path() const { return path_; }

    // Who holds a folder, without taking it: 0 when nobody does, -1 when this process does,
    // otherwise the holder's process id (or -2 when the holder could not be read).
    static qint64 holderOf(const QString &dataFolder);

    struct Shared;   // the lock itself, shared by the process's holders of one folder

private:
    void acquire();

    QString folder_;
    QString path_;
    State state_ = State::Unavailable;
    qint64 holderPid_ = 0;
    std::shared_ptr<Shared> shared_;
};

} // namespace eng
