#pragma once
// Errors raised by the table engine.
#include <QString>
#include <stdexcept>

namespace eng {

// Engine error codes. Callers test for KeyViolation; the rest only travel with their message.
enum ErrorCode : int {
    ErrGeneral = 8193,
    ErrFileNotFound = 8706,
    ErrTableOpen = 10024,
    ErrCorrupt = 8961,
    ErrReadOnly = 10253,
    ErrInvalidPassword = 10763,
    ErrUnknownAlias = 10024 + 1,
    ErrKeyViolation = 9729,      // 0x2601: a unique key broken
    ErrRequired = 9732,
    ErrNotEditing = 10245,
    ErrConversion = 10502,
    ErrOutOfRange = 10503,
    ErrSql = 11949,
    ErrTooManyTables = 10250,
};

class EngineError : public std::runtime_error {
public:
    EngineError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
    int code() const { return code_; }
    const QString &message() const { return message_; }

private:
    int code_;
    QString message_;
};

// Why SQLite failed (an extended result code), in words for people: SQLite's own texts are
// English and never reach the user.
QString sqliteReason(int extendedCode);

// Thrown by a rule that has already told the user why; the handler guard ends the
// operation quietly.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace eng
