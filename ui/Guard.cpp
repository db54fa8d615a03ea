#include "ui/Guard.h"
#include "data/Messages.h"
#include "data/engine/Errors.h"

namespace {

void Report(const QString &text)
{
    try {
        ErrorBox(text);
    } catch (...) {
        // The error box itself failed: there is nobody left to tell.
    }
}

} // namespace

void Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const eng::Abort &) {
    } catch (const eng::EngineError &e) {
        Report(e.message());
    } catch (const std::exception &e) {
        Report(QString::fromUtf8(e.what()));
    } catch (...) {
        Report(QStringLiteral("Error inesperado."));
    }
}
