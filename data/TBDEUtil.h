#pragma once
// The repair's hold on the table utility: a utility session started when it is made and ended
// when it goes, the cursor properties it asks for, and the progress callback it registers
// around each table (which lets the work go on and shows nothing).
#include "data/TUtil.h"

#include <array>

class TBDEUtil {
public:
    // Starts a utility session (TUInit); throws the engine's error when it cannot.
    TBDEUtil();
    // Ends it (TUExit).
    ~TBDEUtil();
    TBDEUtil(const TBDEUtil &) = delete;
    TBDEUtil &operator=(const TBDEUtil &) = delete;

    // Fills CursorProps for the table; whether the utility could.
    bool FillCursorProps(const QString &tablePath);
    void RegisterProgress();
    void UnregisterProgress();

    std::array<char, 268> ProgressBuffer{};
    CURProps CursorProps;
    hUTILSession vhtSession = 0;
};

// Raises the engine's error for a utility call's result other than 0.
void ComprobarTU(int resultado);
