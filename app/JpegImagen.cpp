#include "app/JpegImagen.h"

#include <csetjmp>
#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to
// the decoder instead of letting the library end the process.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->back, 1);
}

// Warnings of corrupt data (premature end, bad Huffman codes ...) would otherwise be papered
// over with grey; a damaged picture is refused as a whole. Trace messages are ignored.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

// Everything that may jump lives here, with only trivially destructible locals; the image is
// owned by the caller.
bool Decode(jpeg_decompress_struct *cinfo, ErrorManager *err, const QByteArray *bytes, QImage *out)
{
    if (setjmp(err->back))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(cinfo, TRUE);
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = JCS_RGB;   // libjpeg widens grey to RGB itself
        break;
    default:
        return false;   // CMYK/YCCK and unknown colour spaces are not drawn
    }
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3)
        return false;
    *out = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                  QImage::Format_RGB888);
    if (out->isNull())
        return false;   // too large to allocate
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(cinfo->output_scanline));
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

} // namespace

QImage DecodificarJpeg(const QByteArray &jpegBytes)
{
    if (jpegBytes.isEmpty())
        return QImage();
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);   // so that destroying is safe even if creating failed
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    QImage image;
    const bool ok = Decode(&cinfo, &err, &jpegBytes, &image);
    jpeg_destroy_decompress(&cinfo);
    return ok ? image : QImage();
}
