#pragma once
// The system's modal message boxes, with Spanish captions whatever the desktop's language:
// "OK" for notices and errors, "&Sí" and "&No" for questions.
#include "data/Messages.h"

class CajasMensaje : public Messages {
public:
    bool show(const Shown &box) override;
    // The program's one instance, installed as the message service.
    static CajasMensaje &reales();
    static void instalar() { Messages::install(&reales()); }
};
