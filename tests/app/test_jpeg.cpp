// JPEG decoding through libjpeg: the stored picture, colour and grey pictures, damaged data.
#include "app/JpegImagen.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

static QByteArray Recurso(const QString &path)
{
    // The assets resource has to be registered by hand before reading it; a file that cannot be
    // opened yields an empty array, which the tests assert against.
    Q_INIT_RESOURCE(assets);   // the core library is static: register its pictures
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Encodes pixels with libjpeg (components 1: grey, 3: RGB), so the tests hold their own
// pictures of known content.
QByteArray Codificar(int width, int height, int components, const std::vector<unsigned char> &pixels,
                     bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // libjpeg's standard error manager handles errors, and the tests feed it only valid pixels.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer; it is copied into the QByteArray and then
    // released with free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    // High quality keeps the decoded colours within ColorCerca's tolerance.
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // A row starts at scanline × width × components bytes, e.g. row 2 of a 64-wide RGB picture
        // starts at byte 384.
        JSAMPROW row = const_cast<unsigned char *>(&pixels[c.next_scanline * width * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    free(out);
    return bytes;
}

// Left half red, right half blue, as RGB triplets.
std::vector<unsigned char> Mitades(int w, int h)
{
    std::vector<unsigned char> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The split is at w / 2: in a 64-wide picture, columns 0 to 31 are red.
            const bool izquierda = x < w / 2;
            p.insert(p.end(), {static_cast<unsigned char>(izquierda ? 220 : 10), 20,
                               static_cast<unsigned char>(izquierda ? 10 : 220)});
        }
    return p;
}

void ColorCerca(const QImage &img, int x, int y, QColor expected)
{
    const QColor c = img.pixelColor(x, y);
    // Each channel may differ by 12 to allow for JPEG loss; the message gives the pixel's
    // coordinates.
    EXPECT_NEAR(c.red(), expected.red(), 12) << x << "," << y;
    EXPECT_NEAR(c.green(), expected.green(), 12) << x << "," << y;
    EXPECT_NEAR(c.blue(), expected.blue(), 12) << x << "," << y;
}

} // namespace

TEST(DecodificarJpeg, TheStoredAboutPicture)
{
    const QByteArray bytes = Recurso(QStringLiteral(":/acercade.jpg"));
    ASSERT_FALSE(bytes.isEmpty());
    // Every JPEG starts with the start-of-image marker; FF C0 opens a baseline frame.
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "a baseline frame";
    const QImage img = DecodificarJpeg(bytes);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(200, 150));
    EXPECT_EQ(img.format(), QImage::Format_RGB888);
    QSet<QRgb> colores;
    for (int y = 0; y < img.height(); y += 5)
        for (int x = 0; x < img.width(); x += 5)
            colores.insert(img.pixel(x, y));
    EXPECT_GT(colores.size(), 20) << "a drawing, not a blank";
}

TEST(DecodificarJpeg, ColourAndGreyPicturesKeepTheirPixels)
{
    // Both baseline and progressive files must decode.
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QImage rgb = DecodificarJpeg(Codificar(64, 32, 3, Mitades(64, 32), progressive));
        ASSERT_FALSE(rgb.isNull());
        EXPECT_EQ(rgb.size(), QSize(64, 32));
        // The sampled columns 8 and 56 lie well away from the split at column 32, where
        // compression blurs the two colours together.
        ColorCerca(rgb, 8, 16, QColor(220, 20, 10));
        ColorCerca(rgb, 56, 16, QColor(10, 20, 220));

        std::vector<unsigned char> grey;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                grey.push_back(static_cast<unsigned char>(y < 15 ? 30 : 200));
        const QImage gris = DecodificarJpeg(Codificar(40, 30, 1, grey, progressive));
        ASSERT_FALSE(gris.isNull());
        EXPECT_EQ(gris.size(), QSize(40, 30));
        // Grey pictures come out as RGB888 too, with equal channels; rows 5 and 25 lie away from
        // the change at row 15.
        EXPECT_EQ(gris.format(), QImage::Format_RGB888);
        ColorCerca(gris, 20, 5, QColor(30, 30, 30));
        ColorCerca(gris, 20, 25, QColor(200, 200, 200));
    }
}

TEST(DecodificarJpeg, DamagedDataGivesANullImage)
{
    const QByteArray bueno = Codificar(64, 32, 3, Mitades(64, 32));
    // The intact data decodes, so any null below comes from the damage.
    ASSERT_FALSE(DecodificarJpeg(bueno).isNull());
    const QByteArray sobre = Recurso(QStringLiteral(":/acercade.jpg"));
    ASSERT_FALSE(sobre.isEmpty());
    struct Caso {
        const char *name;
        QByteArray bytes;
    };
    const std::vector<Caso> casos = {
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("Declaraciones Juradas de Escribanos")},
        {"only the start marker", QByteArray("\xFF\xD8", 2)},
        {"start marker then garbage", QByteArray("\xFF\xD8", 2) + QByteArray(500, '\x5A')},
        {"cut in the header", bueno.left(40)},
        {"cut in the picture", bueno.left(bueno.size() / 2)},
        {"stored picture cut", sobre.left(sobre.size() * 2 / 3)},
        {"a png", Recurso(QStringLiteral(":/volver.png"))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // Each damaged input must give a null image.
        EXPECT_TRUE(DecodificarJpeg(c.bytes).isNull());
    }
}
