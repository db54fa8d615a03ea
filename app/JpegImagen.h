#pragma once
// JPEG decoding with libjpeg, for the pictures stored with the windows.
#include <QByteArray>
#include <QImage>

// Decodes a baseline or progressive JPEG (greyscale or colour) into an RGB888 image.
// Damaged, truncated or unsupported data gives a null image; it never ends the process.
QImage DecodificarJpeg(const QByteArray &jpegBytes);
