#pragma once
// A reader of declaration files of the tests' own, independent of the program's: the bytes
// split at CR LF, the data records cut into fields at the quotes, and line 2 decoded with the
// offsets the file format documents.
#include <QByteArray>
#include <QList>
#include <QString>

#include <ostream>

// Lines of the file read as text in failure messages.
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }

// The bytes split at CR LF; the data records (lines 3 to the one before last) cut into fields.
struct Bytes {
    QList<QByteArray> lineas;            // without their CR LF
    bool crlf = true;                    // every line ends in CR LF; no CR or LF stands alone
    bool sintaxis = true;                // every data record is quoted fields, ',' and a final ';'
    QList<QList<QByteArray>> registros;  // fields with their doubled quotes undone
};

inline Bytes Cortar(const QByteArray &b)
{
    Bytes a;
    a.crlf = b.endsWith("\r\n");
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
            a.lineas << b.mid(inicio, i - inicio);
            inicio = ++i + 1;
        } else if (b[i] == '\r' || b[i] == '\n') {
            a.crlf = false;
        }
    }
    if (inicio < b.size())
        a.lineas << b.mid(inicio);
    for (qsizetype l = 2; l + 1 < a.lineas.size(); ++l) {
        const QByteArray &linea = a.lineas[l];
        QList<QByteArray> campos;
        qsizetype i = 0;
        bool bien = false;
        while (i < linea.size() && linea[i] == '\'') {
            QByteArray campo;
            for (++i; i < linea.size(); ++i) {
                if (linea[i] == '\'' && i + 1 < linea.size() && linea[i + 1] == '\'')
                    campo += linea[i++];
                else if (linea[i] == '\'')
                    break;
                else
                    campo += linea[i];
            }
            campos << campo;
            ++i;
            if (i + 1 == linea.size() && linea[i] == ';') {
                bien = true;
                break;
            }
            if (i >= linea.size() || linea[i] != ',')
                break;
            ++i;
        }
        a.sintaxis = a.sintaxis && bien;
        a.registros << campos;
    }
    return a;
}

inline QByteArray Lineas(const QList<QByteArray> &lineas)
{
    QByteArray out;
    for (const QByteArray &l : lineas)
        out += l + "\r\n";
    return out;
}

// The control code that line 2 carries: each character less the offset of its position,
// written as two digits; empty when the line is not five characters giving pairs 33 to 80.
inline QString CodigoDeLinea2(const QByteArray &linea)
{
    static constexpr int kDesplazamientos[] = {12, 29, 5, 41, 17};
    if (linea.size() != 5)
        return {};
    QString codigo;
    for (int i = 0; i < 5; ++i) {
        const int par = static_cast<unsigned char>(linea[i]) - kDesplazamientos[i];
        if (par < 33 || par > 80)
            return {};
        codigo += QString::number(par);
    }
    return codigo;
}
