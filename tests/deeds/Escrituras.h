#pragma once
// The program on a fresh copy of the delivered database with the notary entered, a few persons
// and auctioneers/sellers in the registries, and helpers to walk the deeds windows and to read
// the stored rows twice: through the engine, and from the table files with the sqlite3 command
// line.
#include "tests/support/Programa.h"

#include <QStringList>

// The persons and registry entries every test starts with.
inline const QString kAna = QStringLiteral("ANA GOMEZ");            // 20253334445
inline const QString kJuan = QStringLiteral("JUAN PEREZ");          // 27301112225
inline const QString kLuisa = QStringLiteral("LUISA DIAZ");         // 30708889993
inline const QString kMartilleroUno = QStringLiteral("MARTILLERO UNO");
inline const QString kMartilleroDos = QStringLiteral("MARTILLERO DOS");

inline const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");

class Escrituras : public Programa {
protected:
    void SetUp() override;

    // Shows the deeds administration from its toolbar button and runs `accion` in it.
    int Administracion(const std::function<void(QDialog &)> &accion);
    // Clicks a button of `w` that shows a window, and runs `accion` in that window.
    static int Abrir(QDialog &w, const char *boton, const std::function<void(QDialog &)> &accion);

    // Types each text into the focused box and moves on with Enter, as a form is filled in.
    static void Llenar(const QStringList &textos);

    // Picks an entry of a lookup combo as a person does: the focus on it, then its first letters.
    static void Elegir(QWidget *combo, const QString &texto);

    // The editor's lists, filled in through their dialogs as the notary does, by the keyboard.
    // An act through "&Nuevo": its type, then its amount.
    void nuevoActo(QDialog &editor, const QString &tipoActo, const QString &monto);
    // A party of the current act found by typing its CUIT/CUIL, with its role and exemption; an
    // exemption's origin is asked for after the save refuses it without one.
    void nuevaParte(QDialog &editor, const QString &cuit, const QString &rol, const QString &porcentaje,
                    const QString &origen = QString());
    // A property of the current act: its value, its identification (digits, the box's mask
    // puts the dash), then address, locality, province and postcode.
    void nuevoInmueble(QDialog &editor, const QString &valor, const QString &identificacion,
                       const QStringList &domicilio);
    // An auctioneer ("BNuevoMartillero") or seller ("BNuevoVendedor") row: the registry entry
    // and the two amounts.
    void retencion(QDialog &editor, const char *boton, const QString &nombre, const QString &sujeto,
                   const QString &retenido);

    // A deed written straight into its table (test data, not a user's step); declared when
    // `anio` is given. Returns its key.
    qint64 EscrituraCargada(int numero, const QDate &fecha, int anio = 0, int anticipo = 0);
    // A complete, confirmed deed written straight into the tables: one act of `tipoActo` with
    // one party (ANA GOMEZ, the first role). Returns the deed's key.
    qint64 EscrituraCompleta(int numero, const QString &tipoActo = QStringLiteral("COMPRAVENTA"));

    // Opens the listed deed `numero` in the editor through "&Modificar" and runs `accion` there;
    // then leaves the administration.
    int Editor(int numero, const std::function<void(QDialog &)> &accion);

    // The rows of `sql` (one text column, built with printf) as the engine reads them, and as
    // the sqlite3 command line reads them from the table file `archivo` of the data folder.
    QStringList Filas(const QString &sql);
    QStringList FilasArchivo(const QString &archivo, const QString &sql);
    // Both readings, compared with each other and with `esperadas`.
    void Tabla(const QString &archivo, const QString &sql, const QStringList &esperadas);

    qint64 Id(const QString &sql);   // the first value of a one-row query, through the engine
};
