/*
 * Gives each test a temporary folder holding a config subfolder and, on request, a copy of the
 * delivered database as Base; QTemporaryDir removes it all when the Carpeta is destroyed.
 */
#include "tests/support/Carpeta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Carpeta::Carpeta() { QDir(dir_.path()).mkpath(QStringLiteral("config")); }

QString Carpeta::config() const { return QDir(dir_.path()).filePath(QStringLiteral("config")); }

QString Carpeta::base() const { return QDir(dir_.path()).filePath(QStringLiteral("Base")); }

void Carpeta::copiarCarpeta(const QString &from, const QString &to)
{
    QDir src(from);
    QDir().mkpath(to);
    // Subfolders are copied recursively; QFile::copy does not overwrite, so a file already at the
    // target is kept.
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir())
            copiarCarpeta(fi.filePath(), target);
        else
            QFile::copy(fi.filePath(), target);
    }
}

void Carpeta::copiarBaseEntregada() const { copiarCarpeta(QStringLiteral(DDJJ_BASE_ENTREGADA), base()); }
