// Renders skin SVGs to PNG at 1x (<name>.png) and 2x (<name>@2x.png); with --icon,
// one square SVG at the icon sizes of the desktop (<name>-<size>.png).
// Usage: skin_render [--icon] <output folder> <svg>...
// Output depends only on the SVGs and the installed fonts, so builds repeat byte for byte.

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// Draws the whole SVG into a size*scale pixel image. The image starts fully transparent, so any
// area the SVG does not paint stays transparent in the PNG.
bool Render(QSvgRenderer& svg, const QSize& size, int scale, const QString& path) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * scale)));
    // Painting is ended before the image is converted and written, so the painter no longer holds
    // the image.
    painter.end();
    QImageWriter writer(path, "png");
    // The image is converted to non-premultiplied ARGB32 for the PNG. If writing fails, the path
    // and the writer's error go to stderr, and main stops with exit code 1.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// Square side lengths in pixels for --icon, one file each; for example, 48 gives <name>-48.png.
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display. It must be set before
    // QGuiApplication is constructed, and a platform the caller already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // --icon is recognised only as the first argument. After it is removed, args[1] is the output
    // folder in both modes; for example, "skin_render --icon out a.svg" becomes [program, out,
    // a.svg].
    const bool icon = args.size() > 1 && args[1] == QStringLiteral("--icon");
    if (icon) args.removeAt(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: skin_render [--icon] <output folder> <svg>...\n");
        return 2;
    }
    // This is a warning only; rendering continues with whatever font Qt substitutes.
    if (!QFontDatabase::families().contains(QStringLiteral("Open Sans"))) {
        std::fprintf(stderr, "skin_render: font Open Sans missing, texts use a fallback\n");
    }
    const QString outDir = args[1];
    for (qsizetype i = 2; i < args.size(); ++i) {
        QSvgRenderer svg(args[i]);
        const QSize size = svg.defaultSize();
        // The run stops at the first unusable SVG, and PNGs already written for earlier arguments
        // stay on disk.
        if (!svg.isValid() || size.isEmpty()) {
            std::fprintf(stderr, "%s: not a usable SVG\n", qPrintable(args[i]));
            return 1;
        }
        const QString base = outDir + QLatin1Char('/') + QFileInfo(args[i]).completeBaseName();
        if (icon) {
            for (const int side : kIconSizes)
                if (!Render(svg, QSize(side, side), 1, base + QStringLiteral("-%1.png").arg(side)))
                    return 1;
            continue;
        }
        // The 1x file is written first. The 2x file doubles the default size, so a 20x10 SVG gives
        // 40x20 pixels.
        if (!Render(svg, size, 1, base + QStringLiteral(".png")) ||
            !Render(svg, size, 2, base + QStringLiteral("@2x.png"))) {
            return 1;
        }
    }
    return 0;
}
