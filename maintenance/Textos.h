#pragma once
// Texts the backup and recovery windows share.
#include <QString>

namespace mantenimiento {

// The title of the backup and recovery boxes.
inline const QString kTitulo = QStringLiteral(" Atención");
inline const QString kExito = QStringLiteral("\rTransacción Finalizada con Exito.");
inline const QString kFracaso = QStringLiteral("\rTransacción No ha Finalizado con Exito.");

// The failure box: the designed words, then why, then what became of the data.
inline QString Fracaso(const QString &motivo, const QString &consecuencia)
{
    return kFracaso + QStringLiteral("\r\r") + motivo + QStringLiteral("\r\r") + consecuencia;
}

} // namespace mantenimiento
